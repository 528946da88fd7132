#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The order of group and file names: case-insensitive ascending, ties broken by
// the exact name, so that every platform lists the same names the same way.
void SortNames(QStringList& names);

// Whether a file name has one of the extensions (in any letter case) that
// WordPress accepts for images and browsers show: png, jpg, jpeg, jpe, gif,
// webp, avif, bmp, ico. SVG is not one of them: it can carry scripts.
bool HasImageExtension(const QString& fileName);

// The first level of a work folder: the image groups (visible folders that are
// not links) and every other entry, both in name order. The folder named
// generatedFolder (the previews that Corvane made, when there is one) is
// neither.
struct WorkFolderEntries
{
    QStringList groups;
    QStringList others;
    QStringList unreadable; // see UnreadableNames
};
WorkFolderEntries ListWorkFolder(const QString& path, const QString& generatedFolder = {});

// One group folder's images: the visible regular files directly inside it
// whose extension is an image's, in name order. Every other entry (hidden
// files, other files, folders, links, pipes, sockets, devices) is named in
// leftOut. Fails when the folder cannot be listed.
struct GroupFileList
{
    bool ok = false;
    QStringList names;
    QStringList leftOut;
    QStringList unreadable; // see UnreadableNames
};
GroupFileList ListGroupFiles(const QString& folder);

// The entries of a folder whose names are not text in the file system's
// encoding (bytes that are not UTF-8, from an archive or a disk of another
// system), which no listing by name can give: each shown with a replacement
// character for what is not text, in name order.
QStringList UnreadableNames(const QString& folder);

} // namespace corvane
