#pragma once

#include "base/ioresult.h"
#include "previews/filestamp.h"
#include "previews/previewkind.h"
#include "scan/fileattributes.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringView>
#include <functional>

namespace corvane {

// The stamps of the previews written for one source: the menu's small one
// and, where the source has one, the Media tab's.
struct PreviewStamps
{
    FileStamp menu;
    FileStamp media;
};

struct SourceRecord
{
    FileStamp stamp;
    PreviewKind kind = PreviewKind::Fits;
    QSize shown; // as a browser shows the source; invalid where it was never learnt
};

// What the last run found for each source and wrote for it, in a file that
// Corvane keeps outside the work folder. Reading it must cost far less than
// looking at the images again, so the names are views into the file's bytes,
// in the file's order, which is the listing's; an entry is read from those
// bytes when it is asked for, so that a record of 100,000 images holds little
// besides its bytes. Every name is one plain path segment; a manifest that
// holds any other is damaged.
class PreviewManifest
{
public:
    struct Entry
    {
        QStringView name;
        SourceRecord record;
        // The preview files as they were written, where the source has them:
        // a preview that is no longer that very file was not written by
        // Corvane, or was changed since.
        PreviewStamps previews;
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

    // The previews folder that the manifest at path records, read from its
    // first bytes alone: empty name when there is none to read. A run that
    // needed no previews folder records the name it would have taken and an
    // identity that no folder has (exists is false).
    struct Folder
    {
        QString name;
        FileIdentity identity;
    };
    static Folder readFolder(const QString& path);

    bool isEmpty() const { return m_folderName.isEmpty(); }
    // The previews folder (a name in the work folder) and which folder it was.
    QStringView folderName() const { return m_folderName; }
    const FileIdentity& folderIdentity() const { return m_folderIdentity; }
    const QList<Group>& groups() const { return m_groups; }
    qsizetype entryCount() const { return m_entryAt.size(); }
    Entry entry(qsizetype index) const;
    // The entry's name alone, read without the rest.
    QStringView entryName(qsizetype index) const;

private:
    QByteArray m_bytes;
    QStringView m_folderName;
    FileIdentity m_folderIdentity;
    QList<Group> m_groups;
    QList<quint32> m_entryAt; // where each entry starts in m_bytes
};

struct ManifestGroup
{
    const QString* name;
    const QStringList* files;
};

// Writes the records (one per file, group by group) for the next run, with
// previewsOf's stamps of the previews for each record (by its index) that has
// them.
IoResult SavePreviewManifest(const QString& path, const QString& folderName,
                             const FileIdentity& folderIdentity, const QList<ManifestGroup>& groups,
                             const QList<SourceRecord>& records,
                             const std::function<PreviewStamps(qsizetype)>& previewsOf);

// Whether a name can be one segment of a path inside a folder: not empty, not
// "." or "..", no separator and no NUL.
bool IsPlainName(QStringView name);

} // namespace corvane
