#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// A folder directly in the work folder that holds a file of this name was
// made by Corvane (its previews), not by the user: it is never an image group.
// The name starts with a dot, so the file itself is never published.
inline constexpr QStringView kGeneratedFolderMarker = u".corvane-previews";

// Whether a folder carries kGeneratedFolderMarker.
bool IsGeneratedFolder(const QString& folder);

// The order of group and file names: case-insensitive ascending, ties broken by
// the exact name, so that every platform lists the same names the same way.
void SortNames(QStringList& names);

// The names of the image-group folders directly inside path: every visible
// first-level folder that is not a generated one, in name order. A path that does not exist or
// cannot be listed gives an empty list.
QStringList ListSubDirs(const QString& path);

// The names of the visible files directly inside one group folder, in name
// order; sub-folders are left out. Fails when the folder cannot be listed.
struct GroupFileList
{
    bool ok = false;
    QStringList names;
};
GroupFileList ListGroupFiles(const QString& folder);

} // namespace corvane
