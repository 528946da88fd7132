#pragma once

#include "base/ioresult.h"
#include "base/stoprequest.h"
#include "workspace/appfolders.h"

#include <QString>
#include <QStringList>

namespace corvane {

// What taking a folder of images into a work folder did.
struct GroupsCopy
{
    IoResult result = IoResult::success();
    bool stopped = false;
    // Names of the groups that came in, and those of them that replaced a
    // group of the same name; in name order.
    QStringList groups;
    QStringList replaced;
    // Groups of the work folder that the source no longer holds, removed by a
    // mirror copy; in name order.
    QStringList removed;
    // Entries not copied, relative to the source, each with the reason.
    QStringList skipped;
};

enum class GroupSync {
    Add,    // the source's groups come in; the work folder's other groups stay
    Mirror, // the work folder's groups become exactly the source's
};

// Copies each entry of source (one folder per image group) into workFolder,
// which is created when missing, with CopyFolderContents's care: no link
// followed, no pipe, socket or device opened. A group replaces the group of
// the same name as a whole, so that images gone from the source are gone
// from the plugin; other entries replace files of the same name. With
// GroupSync::Mirror, every group of the work folder that the source does not
// hold is removed; previewFolder, the name of the work folder's previews
// folder (empty: none), is no group, and stays. Everything is first copied
// beside the work folder: a failed or stopped copy leaves the work folder as
// it was.
GroupsCopy CopyGroups(const QString& source, const QString& workFolder, GroupSync sync,
                      const StopRequest& stop = StopRequest::never(),
                      const QString& previewFolder = {});

// Copies the folder source as one group, named as the folder, into
// workFolder, replacing a group of that name; with the same care as CopyGroups.
GroupsCopy CopyAsGroup(const QString& source, const QString& workFolder,
                       const StopRequest& stop = StopRequest::never());

// Takes a folder that a user gave the window: one that holds images itself
// becomes one group (CopyAsGroup); any other is a folder of groups, which come
// in beside the work folder's own (CopyGroups, GroupSync::Add).
GroupsCopy TakeImageFolder(const QString& folder, const QString& workFolder,
                           const StopRequest& stop = StopRequest::never());

// Refuses an images folder that would make a copy read what it writes: the
// application folder, anything inside it or around it, and for an installed
// program the folder of work folders too. Empty when it may be copied.
QString ImagesFolderRefusal(const QString& source, const AppFolders& folders);

} // namespace corvane
