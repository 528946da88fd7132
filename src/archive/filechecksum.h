#pragma once

#include "base/stoprequest.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace corvane {

// The CRC-32 that ZIP stores for each entry (ISO 3309, as zlib computes it),
// continued from crc over bytes.
quint32 Crc32(quint32 crc, QByteArrayView bytes);

// What a file held when it was read whole: its size and its CRC-32.
struct FileChecksum
{
    quint64 size = 0;
    quint32 crc = 0;
    bool read = false; // false: the file could not be read, or a stop came first
};

// The checksums of count files, read on a few threads at once, the path of each
// made when it is read (a list of 100,000 paths is megabytes).
std::vector<FileChecksum> ChecksumFiles(qsizetype count,
                                        const std::function<QString(qsizetype)>& pathOf,
                                        const StopRequest& stop = StopRequest::never());

// The same for a list of paths.
std::vector<FileChecksum> ChecksumFiles(const QStringList& paths,
                                        const StopRequest& stop = StopRequest::never());

} // namespace corvane
