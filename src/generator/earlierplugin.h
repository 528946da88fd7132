#pragma once

#include "archive/processrunner.h"
#include "base/stoprequest.h"
#include "generator/pluginrequest.h"
#include "workspace/appfolders.h"

#include <QString>
#include <QStringList>

namespace corvane {

// What opening a plugin that Corvane made earlier found.
struct EarlierPlugin
{
    enum class Status {
        Opened,  // request holds its prefix and fields
        Refused, // not a plugin Corvane made (or not there); nothing was written
        Failed,  // message names the file or program and the cause
        Stopped, // a stop was requested; nothing was left behind
    };
    // What became of the plugin's work folder.
    enum class WorkFolder {
        Itself,   // what was opened is the work folder
        Restored, // made from what was opened: images and previews included
        Kept,     // it was there already and stays as it is
    };
    Status status = Status::Failed;
    QString message{};
    PluginRequest request{};
    // False for a work folder that was never generated: only its prefix is known.
    bool fieldsRead = false;
    WorkFolder workFolder = WorkFolder::Itself;
    QStringList skipped{}; // entries of a copied folder that were not copied
};

// Opens a plugin that Corvane made: its work folder (anywhere: the one in the
// plugin folder, a copy, the folder WordPress installed), its plugin.php in
// there, or its ZIP archive. The prefix comes from the folder's name or the
// archive's one top folder, every field from its plugin.php. A work folder
// that is not in the plugin folder yet is restored there, safely (a ZIP is
// checked before it is unpacked and after; no link is ever followed), and
// one that is there already is kept as it is. Anything else is refused with
// what is wrong, and nothing is written. A button icon that the maker chose
// comes back as the work folder's custom-icon.png, so that it stays.
EarlierPlugin OpenEarlierPlugin(const QString& path, const AppFolders& folders,
                                ProcessRunner& runner,
                                const StopRequest& stop = StopRequest::never());

} // namespace corvane
