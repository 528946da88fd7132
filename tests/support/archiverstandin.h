#pragma once

#include "archive/filechecksum.h"
#include "archive/processrunner.h"

#include <QByteArray>
#include <QStringList>

namespace corvane::test {

// The central directory and end record of a ZIP archive that lists names as
// stored files, of the sizes and CRC-32 checksums given, one per name, or
// empty ones; forceZip64 writes the ZIP64 records as well, and the names in
// links are marked as symbolic links.
QByteArray ZipDirectoryBytes(const QStringList& names, bool forceZip64 = false,
                             const QStringList& links = {},
                             const QList<FileChecksum>& contents = {});

// The names that an archiver call asks for: the lines of its @list file and
// the names after "--".
QStringList NamesAskedFor(const ProcessCall& call);

// Plays a successful 7za "a" command: the archive named on the command line
// gets a ZIP directory of every name asked for, with the size and checksum of
// the file, added to what it held; no file data.
ProcessResult WriteAskedForArchive(const ProcessCall& call);

} // namespace corvane::test
