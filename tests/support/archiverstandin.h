#pragma once

#include "archive/processrunner.h"

#include <QByteArray>
#include <QStringList>

namespace corvane::test {

// The central directory and end record of a ZIP archive that lists names as
// stored, empty files; forceZip64 writes the ZIP64 records as well, and the
// names in links are marked as symbolic links.
QByteArray ZipDirectoryBytes(const QStringList& names, bool forceZip64 = false,
                             const QStringList& links = {});

// The names that an archiver call asks for: the lines of its @list file and
// the names after "--".
QStringList NamesAskedFor(const ProcessCall& call);

// Plays a successful 7za "a" command: the archive named on the command line
// gets a ZIP directory of every name asked for, added to what it held.
ProcessResult WriteAskedForArchive(const ProcessCall& call);

} // namespace corvane::test
