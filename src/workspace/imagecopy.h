#pragma once

#include "base/ioresult.h"
#include "base/stoprequest.h"

#include <QString>
#include <QStringList>

namespace corvane {

// Refuses an images folder that would make the copy read what it writes: one
// that is folder, lies inside it (a work folder, say) or contains it;
// folderKind names folder in the message. Empty when the source may be copied.
QString OverlapRefusal(const QString& source, const QString& folder, const QString& folderKind);

struct FolderCopy
{
    IoResult result = IoResult::success();
    bool stopped = false;
    // Entries not copied, relative to the source, each with the reason.
    QStringList skipped;
};

// Copies everything inside source, hidden entries and sub-folders included,
// into target, which is created when missing; files already there are
// replaced. Symbolic links are never followed, and pipes, sockets and devices
// are never opened: they are skipped, as are names that the file system's
// encoding cannot give as text and, on Windows, names that Windows cannot hold
// (see WhyWindowsCannotHold). A stop request ends the copy within moments,
// inside a large file too, and the file it was copying goes.
FolderCopy CopyFolderContents(const QString& source, const QString& target,
                              const StopRequest& stop = StopRequest::never());

} // namespace corvane
