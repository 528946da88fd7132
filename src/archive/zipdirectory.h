#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

namespace corvane {

// One entry of a ZIP archive's central directory. The name is kept as UTF-8
// bytes, which is how Corvane compares it; a name in an OEM code page is
// never one that Corvane asked for.
struct ZipEntry
{
    QByteArray utf8Name;
    bool utf8Flag = false; // the name is marked as UTF-8 (general purpose bit 11)
    bool isFolder = false;
    bool isLink = false;
    quint64 size = 0; // of its content, uncompressed
    quint32 crc = 0;  // CRC-32 of its content

    QString name() const { return QString::fromUtf8(utf8Name); }
};

// One entry while its archive is read: the name's bytes are valid only
// during the call that is handed the entry.
struct ZipEntryView
{
    QByteArrayView utf8Name;
    bool utf8Flag = false;
    bool isFolder = false;
    bool isLink = false;
    quint64 size = 0;
    quint32 crc = 0;
};

// Hands each entry of a ZIP archive to visit, in the order of its central
// directory, as the end-of-central-directory record (ZIP64 included) and the
// directory give them; nothing else of the archive is read. The directory is
// read piece by piece, so a large one is never in memory at once. Returns
// an empty string when the two are a consistent ZIP directory, else what is
// wrong; the entries before the fault have been visited.
QString VisitZipEntries(const QString& path, const std::function<void(const ZipEntryView&)>& visit);

// The entries of a ZIP archive as VisitZipEntries gives them. error is empty
// when they are a consistent ZIP directory.
struct ZipDirectory
{
    QString error;
    QList<ZipEntry> entries;
};
ZipDirectory ReadZipDirectory(const QString& path);

} // namespace corvane
