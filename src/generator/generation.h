#pragma once

#include "archive/processrunner.h"
#include "base/progressreport.h"
#include "generator/pluginrequest.h"
#include "generator/publishingnote.h"
#include "workspace/appfolders.h"

#include <QString>
#include <QStringList>

namespace corvane {

// Built by named fields; every field has an initializer, so that each
// outcome names only the fields it sets.
struct GenerationOutcome
{
    enum class Status {
        Refused, // a field was empty or a hint; nothing was read or written
        Done,    // archivePath holds the finished plugin
        Failed,  // message names the file or program and the cause
        Stopped, // a stop was requested; the older archive is kept
    };
    Status status = Status::Failed;
    QString message{};
    QString archivePath{};
    // What the finished plugin holds besides its files: its image groups, and
    // the entries of the work folder that it does not publish (paths relative
    // to the work folder, in name order).
    qsizetype groupCount = 0;
    QStringList leftOut{};
    // "group/file" of the images that could not be decoded for a preview:
    // their menu entries show the images themselves.
    QStringList undecodableImages{};
    // "group/file" of the images too large to decode for a preview: their menu
    // entries show the images themselves.
    QStringList tooLargeImages{};
    // The web-address fields that held only the hint and were published empty.
    QStringList emptiedAddresses{};
    // Another plugin's archive that holds the plugin's own file name, kept as
    // it is (archivePath then has a number), and the top folder it holds.
    QString keptArchive{};
    QString keptArchiveHolds{};
    // What the work folder holds that is not published, because of its name
    // or its content.
    QList<Refusal> refused{};
};

// Runs a whole generation: fills the templates into the request's work folder
// (web addresses that are the hint alone published empty),
// copies the icon and packs exactly the plugin's files into the output folder.
// Shows nothing, but says its stages to progress; files written before a
// failure stay on disk.
GenerationOutcome GeneratePlugin(const PluginRequest& request, const AppFolders& folders,
                                 ProcessRunner& runner,
                                 const StopRequest& stop = StopRequest::never(),
                                 ProgressReport& progress = ProgressReport::none());

} // namespace corvane
