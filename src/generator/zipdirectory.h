#pragma once

#include <QList>
#include <QString>

namespace corvane {

// One entry of a ZIP archive's central directory.
struct ZipEntry
{
    QString name;
    bool isFolder = false;
    bool isLink = false;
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
