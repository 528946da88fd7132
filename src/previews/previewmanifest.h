#pragma once

#include "base/ioresult.h"
#include "previews/filestamp.h"
#include "previews/previewkind.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringView>

namespace corvane {

struct SourceRecord
{
    FileStamp stamp;
    PreviewKind kind = PreviewKind::Fits;
    QSize shown; // as a browser shows the source; invalid where it was never learnt
};

// What the last run found for each source, as the previews folder's marker
// file keeps it. Reading it must cost far less than looking at the images
// again, so the names are views into the file's bytes, in the file's order,
// which is the listing's.
class PreviewManifest
{
public:
    struct Entry
    {
        QStringView name;
        SourceRecord record;
    };
    struct Group
    {
        QStringView name;
        qsizetype first = 0; // index of its first entry in entries()
        qsizetype count = 0;
    };

    // An unreadable, damaged or foreign file gives an empty manifest: it only
    // costs the work it would have saved.
    static PreviewManifest load(const QString& path);

    const QList<Group>& groups() const { return m_groups; }
    const QList<Entry>& entries() const { return m_entries; }

private:
    QByteArray m_bytes;
    QList<Group> m_groups;
    QList<Entry> m_entries;
};

struct ManifestGroup
{
    const QString* name;
    const QStringList* files;
};

// Writes the records (one per file, group by group) for the next run.
IoResult SavePreviewManifest(const QString& path, const QList<ManifestGroup>& groups,
                             const QList<SourceRecord>& records);

} // namespace corvane
