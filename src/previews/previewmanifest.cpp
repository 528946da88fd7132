#include "previews/previewmanifest.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>
#include <limits>

namespace corvane {

namespace {

// In the machine's own byte order: a manifest carried to a machine of the
// other order reads as foreign, and is made again.
constexpr quint32 kMagic = 0x43565035; // "CVP5"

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
    FileStamp& stamp = entry.record.stamp;
    if (!in.text(entry.name) || !in.number(stamp.size) || !in.number(stamp.modified) ||
        !in.number(stamp.changed) || !in.number(stamp.file) || !in.number(kind) ||
        !in.number(width) || !in.number(height) || kind < quint16(PreviewKind::Fits) ||
        kind > quint16(PreviewKind::Undecodable)) {
        return false;
    }
    entry.record.kind = PreviewKind(kind);
    entry.record.shown = QSize(width, height);
    return true;
}

template <typename T> void put(QByteArray& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

void putText(QByteArray& out, const QString& text)
{
    put(out, quint32(text.size()));
    out.append(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
}

} // namespace

PreviewManifest PreviewManifest::load(const QString& path)
{
    PreviewManifest manifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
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
    if (!in.number(magic) || magic != kMagic || !in.number(groups))
        return {};
    for (quint32 g = 0; g < groups; ++g) {
        Group group;
        quint32 count = 0;
        if (!in.text(group.name) || !in.number(count))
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

PreviewManifest::Entry PreviewManifest::entry(qsizetype index) const
{
    // Every entry was read once when the file was loaded.
    Reader in(m_bytes, m_entryAt.at(index));
    Entry entry;
    readEntry(in, entry);
    return entry;
}

IoResult SavePreviewManifest(const QString& path, const QList<ManifestGroup>& groups,
                             const QList<SourceRecord>& records)
{
    QByteArray bytes;
    put(bytes, kMagic);
    put(bytes, quint32(groups.size()));
    qsizetype next = 0;
    for (const ManifestGroup& group : groups) {
        putText(bytes, *group.name);
        put(bytes, quint32(group.files->size()));
        for (const QString& name : *group.files) {
            const SourceRecord& record = records.at(next++);
            putText(bytes, name);
            put(bytes, record.stamp.size);
            put(bytes, record.stamp.modified);
            put(bytes, record.stamp.changed);
            put(bytes, record.stamp.file);
            put(bytes, quint16(record.kind));
            put(bytes, qint32(record.shown.width()));
            put(bytes, qint32(record.shown.height()));
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), file.errorString()));
    }
    return IoResult::success();
}

} // namespace corvane
