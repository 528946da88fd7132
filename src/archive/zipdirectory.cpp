#include "archive/zipdirectory.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

namespace corvane {

namespace {

constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr qsizetype kEndSize = 22;
constexpr qsizetype kZip64LocatorSize = 20;
constexpr qsizetype kZip64EndSize = 56;
constexpr qsizetype kCentralHeaderSize = 46;
constexpr qsizetype kMaxCommentSize = 0xffff;
constexpr quint16 kUtf8NameFlag = 1 << 11;
constexpr int kUnixHost = 3;
constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixLink = 0120000;
constexpr quint32 kUnixFolder = 0040000;

// The number of type T stored little-endian at offset at, which the caller
// has checked to lie inside bytes.
template <typename T> T little(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

bool readAt(QFile& file, qint64 offset, qint64 size, QByteArray& out)
{
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
        return false;
    out = file.read(size);
    return out.size() == size;
}

// The name as UTF-8 bytes, or nothing when it is not readable as text.
QByteArray entryName(QByteArrayView raw, bool utf8)
{
    if (utf8) {
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString decoded = decoder.decode(raw);
        return decoder.hasError() ? QByteArray() : raw.toByteArray();
    }
    for (const char c : raw) {
        if (static_cast<quint8>(c) >= 0x80)
            return {}; // an OEM code page name
    }
    return raw.toByteArray();
}

struct DirectoryPlace
{
    quint64 entries = 0;
    quint64 offset = 0;
    quint64 size = 0;
    qint64 end = 0; // where the directory must end
};

QString locateDirectory(QFile& file, DirectoryPlace& place)
{
    const qint64 fileSize = file.size();
    if (fileSize < kEndSize)
        return QStringLiteral("it is too short to be a ZIP archive");
    const qint64 tailSize = qMin<qint64>(fileSize, kEndSize + kMaxCommentSize);
    QByteArray tail;
    if (!readAt(file, fileSize - tailSize, tailSize, tail))
        return file.errorString();
    qsizetype at = -1;
    for (qsizetype i = tail.size() - kEndSize; i >= 0; --i) {
        if (little<quint32>(tail, i) == kEndSignature &&
            static_cast<qsizetype>(little<quint16>(tail, i + 20)) == tail.size() - i - kEndSize) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return QStringLiteral("it has no ZIP end-of-central-directory record");
    const qint64 endOffset = fileSize - tailSize + at;
    if (little<quint16>(tail, at + 4) != 0 || little<quint16>(tail, at + 6) != 0)
        return QStringLiteral("it is a ZIP archive split over several files");
    place.entries = little<quint16>(tail, at + 10);
    place.size = little<quint32>(tail, at + 12);
    place.offset = little<quint32>(tail, at + 16);
    place.end = endOffset;
    if (place.entries != 0xffff && place.size != 0xffffffff && place.offset != 0xffffffff)
        return {};

    QByteArray locator;
    if (!readAt(file, endOffset - kZip64LocatorSize, kZip64LocatorSize, locator) ||
        little<quint32>(locator, 0) != kZip64LocatorSignature)
        return QStringLiteral("it has no ZIP64 end-of-central-directory locator");
    const qint64 zip64Offset = static_cast<qint64>(little<quint64>(locator, 8));
    QByteArray record;
    if (!readAt(file, zip64Offset, kZip64EndSize, record) ||
        little<quint32>(record, 0) != kZip64EndSignature)
        return QStringLiteral("it has no ZIP64 end-of-central-directory record");
    if (little<quint32>(record, 16) != 0 || little<quint32>(record, 20) != 0)
        return QStringLiteral("it is a ZIP archive split over several files");
    place.entries = little<quint64>(record, 32);
    place.size = little<quint64>(record, 40);
    place.offset = little<quint64>(record, 48);
    place.end = zip64Offset;
    return {};
}

} // namespace

ZipDirectory ReadZipDirectory(const QString& path)
{
    ZipDirectory directory;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        directory.error = file.errorString();
        return directory;
    }
    DirectoryPlace place;
    directory.error = locateDirectory(file, place);
    if (!directory.error.isEmpty())
        return directory;
    QByteArray central;
    if (place.offset + place.size != static_cast<quint64>(place.end) ||
        !readAt(file, static_cast<qint64>(place.offset), static_cast<qint64>(place.size),
                central)) {
        directory.error = QStringLiteral("its central directory lies outside the file");
        return directory;
    }

    directory.entries.reserve(static_cast<qsizetype>(qMin<quint64>(place.entries, 1u << 20)));
    qsizetype at = 0;
    for (quint64 i = 0; i < place.entries; ++i) {
        if (at + kCentralHeaderSize > central.size() ||
            little<quint32>(central, at) != kCentralSignature) {
            directory.error = QStringLiteral("its central directory holds fewer entries than "
                                             "its end record says");
            return directory;
        }
        const int host = static_cast<int>(little<quint8>(central, at + 5));
        const quint16 flags = little<quint16>(central, at + 8);
        const auto nameSize = static_cast<qsizetype>(little<quint16>(central, at + 28));
        const auto extraSize = static_cast<qsizetype>(little<quint16>(central, at + 30));
        const auto commentSize = static_cast<qsizetype>(little<quint16>(central, at + 32));
        const quint32 attributes = little<quint32>(central, at + 38);
        const qsizetype next = at + kCentralHeaderSize + nameSize + extraSize + commentSize;
        if (next > central.size()) {
            directory.error = QStringLiteral("an entry runs past its central directory");
            return directory;
        }
        ZipEntry entry;
        entry.utf8Name =
            entryName(QByteArrayView(central).sliced(at + kCentralHeaderSize, nameSize),
                      flags & kUtf8NameFlag);
        if (entry.utf8Name.isEmpty()) {
            directory.error = QStringLiteral("an entry's name is not readable text");
            return directory;
        }
        const quint32 unixType = (attributes >> 16) & kUnixTypeMask;
        entry.isFolder =
            entry.utf8Name.endsWith('/') || (host == kUnixHost && unixType == kUnixFolder);
        entry.isLink = host == kUnixHost && unixType == kUnixLink;
        directory.entries.append(std::move(entry));
        at = next;
    }
    if (at != central.size())
        directory.error = QStringLiteral("its central directory holds more than its end record "
                                         "says");
    return directory;
}

} // namespace corvane
