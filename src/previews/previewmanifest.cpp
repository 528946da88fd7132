#include "previews/previewmanifest.h"

#include "textutil/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <limits>

namespace corvane {

namespace {

// In the machine's own byte order: a manifest carried to a machine of the
// other order reads as foreign, and is made again.
constexpr quint32 kMagic = 0x43565037; // "CVP7"

class Reader
{
public:
    explicit Reader(const QByteArray& bytes, qsizetype at = 0) : m_bytes(bytes), m_at(at) {}

    template <typename T> bool number(T& value)
    {
        if (m_bytes.size() - m_at < qsizetype(sizeof(T)))
            return false;
        std::memcpy(&value, m_bytes.constData() + m_at, sizeof(T));
        m_at += qsizetype(sizeof(T));
        return true;
    }

    bool stamp(FileStamp& value) { return number(value.size) && number(value.change); }

    bool text(QStringView& value)
    {
        quint32 length = 0;
        if (!number(length) || (m_bytes.size() - m_at) / 2 < qsizetype(length))
            return false;
        // Every field has an even size, so the text starts at an even offset
        // of an allocation that is aligned for any type.
        value = QStringView(reinterpret_cast<const char16_t*>(m_bytes.constData() + m_at),
                            qsizetype(length));
        m_at += 2 * qsizetype(length);
        return true;
    }

    bool name(QStringView& value) { return text(value) && IsPlainName(value); }

    bool atEnd() const { return m_at == m_bytes.size(); }
    qsizetype position() const { return m_at; }

private:
    const QByteArray& m_bytes;
    qsizetype m_at;
};

// One source's entry, read where the reader stands: false when the bytes
// there are not one.
bool readEntry(Reader& in, PreviewManifest::Entry& entry)
{
    quint16 kind = 0;
    qint32 width = 0;
    qint32 height = 0;
    if (!in.name(entry.name) || !in.stamp(entry.record.stamp) || !in.number(kind) ||
        !in.number(width) || !in.number(height) || kind < quint16(PreviewKind::Fits) ||
        kind > quint16(PreviewKind::WrongContent)) {
        return false;
    }
    SourceRecord& record = entry.record;
    record.kind = PreviewKind(kind);
    record.shown = QSize(width, height);
    // Only a source with previews has their stamps after it.
    if (HasPreview(record.kind) && !in.stamp(entry.previews.menu))
        return false;
    if (HasMediaPreview(record.kind, record.shown) && !in.stamp(entry.previews.media))
        return false;
    return true;
}

template <typename T> void put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

void putStamp(QByteArray& out, const FileStamp& stamp)
{
    put(out, stamp.size);
    put(out, stamp.change);
}

void putText(QByteArray& out, const QString& text)
{
    put(out, quint32(text.size()));
    out.append(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
}

} // namespace

bool IsPlainName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() == 0)
            return false;
    }
    return true;
}

PreviewManifest PreviewManifest::load(const QString& path)
{
    PreviewManifest manifest;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return manifest;
    // Read into an array of its own size: the record of 100,000 images is
    // several megabytes, and readAll() would round the array up to a power of two.
    manifest.m_bytes = QByteArray(file.size(), Qt::Uninitialized);
    if (file.read(manifest.m_bytes.data(), manifest.m_bytes.size()) != manifest.m_bytes.size())
        return {};
    if (reinterpret_cast<quintptr>(manifest.m_bytes.constData()) % alignof(char16_t) != 0)
        return {};
    Reader in(manifest.m_bytes);
    quint32 magic = 0;
    quint32 groups = 0;
    FileIdentity& folder = manifest.m_folderIdentity;
    if (!in.number(magic) || magic != kMagic || !in.name(manifest.m_folderName) ||
        !in.number(folder.device) || !in.number(folder.file) || !in.number(groups))
        return {};
    folder.exists = folder.device != 0 || folder.file != 0;
    for (quint32 g = 0; g < groups; ++g) {
        Group group;
        quint32 count = 0;
        if (!in.name(group.name) || !in.number(count))
            return {};
        group.first = manifest.m_entryAt.size();
        group.count = qsizetype(count);
        for (quint32 i = 0; i < count; ++i) {
            // The file is far below 4 GiB when it is the record of any library.
            if (in.position() > std::numeric_limits<quint32>::max())
                return {};
            manifest.m_entryAt.append(quint32(in.position()));
            Entry entry;
            if (!readEntry(in, entry))
                return {};
        }
        manifest.m_groups.append(group);
    }
    if (!in.atEnd())
        return {};
    return manifest;
}

PreviewManifest::Folder PreviewManifest::readFolder(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // The magic, the name's length, a name far longer than any previews
    // folder's, and the folder's identity.
    const QByteArray head = file.read(4 + 4 + 2 * 1024 + 16);
    if (reinterpret_cast<quintptr>(head.constData()) % alignof(char16_t) != 0)
        return {};
    Reader in(head);
    quint32 magic = 0;
    QStringView name;
    Folder folder;
    if (!in.number(magic) || magic != kMagic || !in.name(name) ||
        !in.number(folder.identity.device) || !in.number(folder.identity.file))
        return {};
    folder.name = name.toString();
    folder.identity.exists = folder.identity.device != 0 || folder.identity.file != 0;
    return folder;
}

PreviewManifest::Entry PreviewManifest::entry(qsizetype index) const
{
    // Every entry was read once when the file was loaded.
    Reader in(m_bytes, m_entryAt.at(index));
    Entry entry;
    readEntry(in, entry);
    return entry;
}

QStringView PreviewManifest::entryName(qsizetype index) const
{
    Reader in(m_bytes, m_entryAt.at(index));
    QStringView name;
    in.text(name);
    return name;
}

IoResult SavePreviewManifest(const QString& path, const QString& folderName,
                             const FileIdentity& folderIdentity, const QList<ManifestGroup>& groups,
                             const QList<SourceRecord>& records,
                             const std::function<PreviewStamps(qsizetype)>& previewsOf)
{
    QByteArray bytes;
    put(bytes, kMagic);
    putText(bytes, folderName);
    put(bytes, folderIdentity.device);
    put(bytes, folderIdentity.file);
    put(bytes, quint32(groups.size()));
    qsizetype next = 0;
    for (const ManifestGroup& group : groups) {
        putText(bytes, *group.name);
        put(bytes, quint32(group.files->size()));
        for (const QString& name : *group.files) {
            const SourceRecord& record = records.at(next++);
            putText(bytes, name);
            putStamp(bytes, record.stamp);
            put(bytes, quint16(record.kind));
            put(bytes, qint32(record.shown.width()));
            put(bytes, qint32(record.shown.height()));
            if (HasPreview(record.kind)) {
                const PreviewStamps previews = previewsOf(next - 1);
                putStamp(bytes, previews.menu);
                if (HasMediaPreview(record.kind, record.shown))
                    putStamp(bytes, previews.media);
            }
        }
    }

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return IoResult::failure(
            QStringLiteral("Cannot create the folder %1").arg(DisplayPath(folder)));
    return SaveFileAtomically(path, bytes);
}

} // namespace corvane
