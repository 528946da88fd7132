/*
 * Reads a ZIP's central directory without touching the packed contents. locateDirectory finds the
 * end record in the file's tail and learns from it where the directory lies; VisitZipEntries then
 * walks the entries through a DirectoryStream and gives each to the callback as a view.
 * ReadZipDirectory is the same walk with copies kept. Errors come back as text, with empty for
 * success. Entries before a faulty one have been delivered by then, so a caller must look at the
 * result before relying on them.
 */
#include "archive/zipdirectory.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QtEndian>

namespace corvane {

namespace {

// Signatures are written as the little-endian numbers they are read as: 0x06054b50 stands in the
// file as the bytes 50 4b 05 06.
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kCentralSignature = 0x02014b50;
// The sizes cover the fixed parts of the records; names, extra fields and comments follow them.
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
template <typename T> T little(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.data() + at);
}

bool readAt(QFile& file, qint64 offset, qint64 size, QByteArray& out)
{
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
        return false;
    // A short read counts as a failure, so callers may index the whole requested size.
    out = file.read(size);
    return out.size() == size;
}

// Whether a name can be taken as UTF-8 bytes: it is UTF-8 text, or plain
// ASCII in a name not marked as UTF-8 (a name in an OEM code page is not).
class NameCheck
{
public:
    bool readable(QByteArrayView raw, bool utf8)
    {
        if (raw.isEmpty())
            return false;
        if (!utf8) {
            for (const char c : raw) {
                if (static_cast<quint8>(c) >= 0x80)
                    return false;
            }
            return true;
        }
        // The decoder is shared by the entries, and without the reset an error in one name would
        // carry over to the next.
        m_decoder.resetState();
        // The decoded text is thrown away; the buffer exists so that the decoder can run and
        // report errors.
        m_decoded.resize(m_decoder.requiredSpace(raw.size()));
        m_decoder.appendToBuffer(m_decoded.data(), raw);
        return !m_decoder.hasError();
    }

private:
    QStringDecoder m_decoder{QStringConverter::Utf8};
    QVarLengthArray<QChar, 256> m_decoded;
};

// The central directory, read in pieces from its start to its end.
class DirectoryStream
{
public:
    DirectoryStream(QFile& file, qint64 offset, qint64 size)
        : m_file(file), m_next(offset), m_left(size)
    {
    }

    // Makes the next count bytes of the directory readable through bytes();
    // false when the directory ends before them or they cannot be read.
    bool have(qsizetype count)
    {
        const qsizetype buffered = m_buffer.size() - m_at;
        if (count <= buffered)
            return true;
        // Here failed() stays false, which lets the caller tell a directory that ends too early
        // from a read that went wrong.
        if (count - buffered > m_left)
            return false;
        // Reads at least what is lacking, usually 64 KiB, and not past the directory's end. With
        // 10 bytes buffered, 46 wanted and 100000 left, it reads 65536.
        const qint64 chunk = qMin<qint64>(m_left, qMax<qint64>(count - buffered, kChunk));
        // Dropping the consumed bytes moves the rest, so views taken from bytes() before this call
        // must not be used after it.
        m_buffer.remove(0, m_at);
        m_at = 0;
        QByteArray more;
        if (!readAt(m_file, m_next, chunk, more)) {
            m_failed = true;
            return false;
        }
        m_buffer += more;
        m_next += chunk;
        m_left -= chunk;
        return true;
    }
    QByteArrayView bytes() const { return QByteArrayView(m_buffer).sliced(m_at); }
    // The count must have been granted by have() first, since nothing is checked here.
    void skip(qsizetype count) { m_at += count; }
    // What is left of the directory after the bytes read so far.
    qint64 left() const { return m_left + (m_buffer.size() - m_at); }
    bool failed() const { return m_failed; }

private:
    static constexpr qint64 kChunk = 64 * 1024;

    QFile& m_file;
    qint64 m_next;
    qint64 m_left;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    bool m_failed = false;
};

// These are the numbers as the archive states them; VisitZipEntries checks them against the file
// before use.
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
    // The end record is followed by a comment of up to 65535 bytes, so it must start within the
    // last 65557 bytes.
    const qint64 tailSize = qMin<qint64>(fileSize, kEndSize + kMaxCommentSize);
    QByteArray tail;
    if (!readAt(file, fileSize - tailSize, tailSize, tail))
        return file.errorString();
    qsizetype at = -1;
    // Searches backwards and accepts a signature if its comment length reaches exactly to the end
    // of the file, which passes over most chance matches inside a comment. Without a comment the
    // first position tried fits.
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
    // A field filled with ones says that the real value stands in the ZIP64 record; if none is,
    // the short fields are complete.
    if (place.entries != 0xffff && place.size != 0xffffffff && place.offset != 0xffffffff)
        return {};

    QByteArray locator;
    // The locator stands directly before the end record. If the file has no room for it, the
    // offset is negative and readAt refuses it.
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
    // In a ZIP64 archive the directory ends at the ZIP64 record, which lies before the ordinary
    // end record.
    place.end = zip64Offset;
    return {};
}

} // namespace

QString VisitZipEntries(const QString& path, const std::function<void(const ZipEntryView&)>& visit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    DirectoryPlace place;
    if (const QString error = locateDirectory(file, place); !error.isEmpty())
        return error;
    const auto offset = static_cast<qint64>(place.offset);
    const auto size = static_cast<qint64>(place.size);
    const QString outside = QStringLiteral("its central directory lies outside the file");
    // The directory must meet its end record exactly, so an archive with bytes put in front and
    // its offsets left alone is refused. Values of 2^63 and above have turned negative in the
    // casts and are refused too.
    if (place.offset + place.size != static_cast<quint64>(place.end) || offset < 0 || size < 0 ||
        offset + size > file.size())
        return outside;

    DirectoryStream stream(file, offset, size);
    NameCheck names;
    for (quint64 i = 0; i < place.entries; ++i) {
        if (!stream.have(kCentralHeaderSize) ||
            little<quint32>(stream.bytes(), 0) != kCentralSignature) {
            if (stream.failed())
                return outside;
            return QStringLiteral("its central directory holds fewer entries than its end "
                                  "record says");
        }
        const QByteArrayView header = stream.bytes();
        const int host = static_cast<int>(little<quint8>(header, 5));
        const quint16 flags = little<quint16>(header, 8);
        const auto nameSize = static_cast<qsizetype>(little<quint16>(header, 28));
        const auto extraSize = static_cast<qsizetype>(little<quint16>(header, 30));
        const auto commentSize = static_cast<qsizetype>(little<quint16>(header, 32));
        const quint32 attributes = little<quint32>(header, 38);
        const quint32 crc = little<quint32>(header, 16);
        const quint32 contentSize = little<quint32>(header, 24);
        // The header's bytes may move once the whole entry is read in.
        const qsizetype entrySize = kCentralHeaderSize + nameSize + extraSize + commentSize;
        // Nothing has been skipped yet, so the count runs from the start of the entry and includes
        // its header again. It can reach 46 + 3 * 65535 = 196651 bytes, more than one usual chunk.
        if (!stream.have(entrySize)) {
            if (stream.failed())
                return outside;
            return QStringLiteral("an entry runs past its central directory");
        }
        const QByteArrayView name = stream.bytes().sliced(kCentralHeaderSize, nameSize);
        if (!names.readable(name, flags & kUtf8NameFlag))
            return QStringLiteral("an entry's name is not readable text");
        // The upper half of the attributes holds the Unix mode: 0xa1ff0000 gives 0120777, and the
        // mask leaves 0120000, a link. It is trusted as such when the host byte says Unix.
        const quint32 unixType = (attributes >> 16) & kUnixTypeMask;
        ZipEntryView entry;
        entry.utf8Name = name;
        entry.utf8Flag = (flags & kUtf8NameFlag) != 0;
        entry.crc = crc;
        entry.size = contentSize;
        // A size too large for its four bytes is the first field of the
        // ZIP64 extra field.
        if (entry.size == 0xffffffff) {
            const QByteArrayView extra =
                stream.bytes().sliced(kCentralHeaderSize + nameSize, extraSize);
            // Each field has a two-byte id, a two-byte length and then its data, so a field of
            // length 16 moves e by 20. A length past the end just ends the loop, and without a
            // ZIP64 field the size stays 0xffffffff.
            for (qsizetype e = 0; e + 4 <= extra.size();) {
                const quint16 id = little<quint16>(extra, e);
                const quint16 length = little<quint16>(extra, e + 2);
                if (id == 0x0001 && length >= 8 && e + 4 + 8 <= extra.size())
                    entry.size = little<quint64>(extra, e + 4);
                e += 4 + length;
            }
        }
        // A trailing slash makes a folder whatever the host, while the mode bits count for Unix
        // alone.
        entry.isFolder = name.endsWith('/') || (host == kUnixHost && unixType == kUnixFolder);
        entry.isLink = host == kUnixHost && unixType == kUnixLink;
        // The name points into the stream's buffer, so the callback must copy what it wants to
        // keep.
        visit(entry);
        stream.skip(entrySize);
    }
    // Together with the loop's count this makes the entries fill the directory exactly.
    if (stream.left() != 0)
        return QStringLiteral("its central directory holds more than its end record says");
    return {};
}

ZipDirectory ReadZipDirectory(const QString& path)
{
    ZipDirectory directory;
    directory.error = VisitZipEntries(path, [&directory](const ZipEntryView& entry) {
        // The name is copied out of the view here. After an error, entries holds what was read up
        // to it.
        directory.entries.append({entry.utf8Name.toByteArray(), entry.utf8Flag, entry.isFolder,
                                  entry.isLink, entry.size, entry.crc});
    });
    return directory;
}

} // namespace corvane
