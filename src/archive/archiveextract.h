#pragma once

#include "archive/processrunner.h"
#include "base/ioresult.h"
#include "base/stoprequest.h"

#include <QString>
#include <QStringList>

namespace corvane {

// Why the ZIP archive at path cannot be unpacked safely, or empty when it can:
// an entry whose name is absolute, climbs out with "..", holds a backslash,
// a control character (or, on Windows, a character a file name may not
// hold), or is a symbolic link; or a directory that is no ZIP's.
QString UnsafeArchiveEntries(const QString& path);

// The names of the archive's entries that are files, "/" between segments,
// in the archive's order; empty when its directory cannot be read.
QStringList ArchiveFileNames(const QString& path);

// Unpacks the ZIP archive into target, a folder that does not exist yet, with
// the archiver. Refuses an archive that UnsafeArchiveEntries names, and fails
// when what was unpacked holds a link or anything the archive does not list;
// on any failure or a stop, target is removed again.
IoResult ExtractArchive(ProcessRunner& runner, const StopRequest& stop, const QString& archiver,
                        const QString& archive, const QString& target);

} // namespace corvane
