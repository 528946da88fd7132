#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace corvane {

// One entry of a ZIP archive's central directory. The name is kept as UTF-8
// bytes, which is how Corvane compares it; a name in an OEM code page is
// never one that Corvane asked for.
struct ZipEntry
{
    QByteArray utf8Name;
    bool isFolder = false;
    bool isLink = false;

    QString name() const { return QString::fromUtf8(utf8Name); }
};

// The entries of a ZIP archive as its end-of-central-directory record (ZIP64
// included) and its central directory give them; nothing else of the archive
// is read. error is empty when the two are a consistent ZIP directory.
struct ZipDirectory
{
    QString error;
    QList<ZipEntry> entries;
};
ZipDirectory ReadZipDirectory(const QString& path);

} // namespace corvane
