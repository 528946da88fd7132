#include "archive/filechecksum.h"

#include "base/parallelwork.h"

#include <QFile>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>

namespace corvane {

namespace {

// Slicing by eight: eight tables of 256 entries, one step of the loop for
// each eight bytes.
using Tables = std::array<std::array<quint32, 256>, 8>;

constexpr Tables makeTables()
{
    Tables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
        tables[0][i] = crc;
    }
    for (quint32 i = 0; i < 256; ++i) {
        for (std::size_t t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xff];
    }
    return tables;
}

constexpr Tables kTables = makeTables();

// Pieces small enough that a reader on every core holds little memory.
constexpr qint64 kPiece = 64 * 1024;

FileChecksum checksumOf(const QString& path, QByteArray& buffer, const StopRequest& stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    FileChecksum checksum;
    for (;;) {
        if (stop.requested())
            return {};
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            return {};
        if (read == 0)
            break;
        checksum.crc = Crc32(checksum.crc, QByteArrayView(buffer.constData(), read));
        checksum.size += quint64(read);
    }
    checksum.read = true;
    return checksum;
}

} // namespace

quint32 Crc32(quint32 crc, QByteArrayView bytes)
{
    crc = ~crc;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype left = bytes.size();
    while (left >= 8) {
        const quint32 low =
            crc ^ (quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24);
        crc = kTables[7][low & 0xff] ^ kTables[6][(low >> 8) & 0xff] ^
              kTables[5][(low >> 16) & 0xff] ^ kTables[4][low >> 24] ^ kTables[3][p[4]] ^
              kTables[2][p[5]] ^ kTables[1][p[6]] ^ kTables[0][p[7]];
        p += 8;
        left -= 8;
    }
    while (left-- > 0)
        crc = (crc >> 8) ^ kTables[0][(crc ^ *p++) & 0xff];
    return ~crc;
}

std::vector<FileChecksum> ChecksumFiles(qsizetype count,
                                        const std::function<QString(qsizetype)>& pathOf,
                                        const StopRequest& stop)
{
    std::vector<FileChecksum> checksums(static_cast<std::size_t>(count));
    // A few threads read faster than any archiver packs, and the reading
    // runs beside it: with more, most of their time goes to waiting on one
    // another for the process's table of open files (every opening and
    // closing takes its lock), which is time the archiver's threads lack.
    const qsizetype cores = std::clamp(QThread::idealThreadCount(), 1, 4);
    const qsizetype batch = std::clamp<qsizetype>(count / (cores * 16), 1, 64);
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        QByteArray buffer(kPiece, Qt::Uninitialized);
        for (;;) {
            const qsizetype start = next.fetch_add(batch);
            if (start >= count || stop.requested())
                return;
            const qsizetype end = std::min(start + batch, count);
            for (qsizetype i = start; i < end; ++i)
                checksums[std::size_t(i)] = checksumOf(pathOf(i), buffer, stop);
        }
    };
    RunOnThreads(std::min(cores, (count + batch - 1) / batch), work);
    return checksums;
}

std::vector<FileChecksum> ChecksumFiles(const QStringList& paths, const StopRequest& stop)
{
    return ChecksumFiles(
        paths.size(), [&paths](qsizetype i) { return paths.at(i); }, stop);
}

} // namespace corvane
