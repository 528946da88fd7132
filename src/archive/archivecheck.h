#pragma once

#include "archive/filechecksum.h"
#include "base/stoprequest.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace corvane {

// Compares an archive's central directory with the files asked for, each
// named top + "/" + file as UTF-8: empty when the archive holds every one of
// them once, as a file, and nothing else, and marks every name that is not
// printable ASCII as UTF-8. Otherwise it names what is wrong: a fault of the
// directory itself, else its first unmarked name, else its first folder or
// link, else the first name in byte order that is missing, not asked for or
// held twice.
// held, when given, receives the size and CRC-32 that the directory states for
// each file, in the files' order.
QString CheckArchiveEntries(const QString& archive, const QString& top, const QStringList& files,
                            std::vector<FileChecksum>* held = nullptr);

// Whether each file in folder holds what the archive's directory says its
// entry holds (held, as CheckArchiveEntries gives it): the files are read
// again, on every core, and their sizes and CRC-32 checksums compared; empty
// when all are equal, else the first that is not, named top + "/" + file. A
// stop request ends the reading.
QString CheckArchiveContents(const QString& folder, const QString& top, const QStringList& files,
                             const std::vector<FileChecksum>& held,
                             const StopRequest& stop = StopRequest::never());

} // namespace corvane
