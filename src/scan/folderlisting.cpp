#include "scan/folderlisting.h"

#include "scan/fileattributes.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace corvane {

namespace {

// Hidden entries are asked for and then filtered by IsHiddenOrSystem, so that
// the same rule holds on every platform.
QStringList visibleNames(const QDir& dir, QDir::Filters kind)
{
    QStringList names;
    const QFileInfoList entries =
        dir.entryInfoList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.reserve(entries.size());
    for (const QFileInfo& entry : entries) {
        if (!IsHiddenOrSystem(entry))
            names.append(entry.fileName());
    }
    SortNames(names);
    return names;
}

} // namespace

void SortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

bool IsGeneratedFolder(const QString& folder)
{
    return QFileInfo(folder + u'/' + kGeneratedFolderMarker).isFile();
}

QStringList ListSubDirs(const QString& path)
{
    const QDir dir(path);
    if (!dir.exists())
        return {};
    QStringList names = visibleNames(dir, QDir::Dirs);
    names.removeIf([&dir](const QString& name) { return IsGeneratedFolder(dir.filePath(name)); });
    return names;
}

GroupFileList ListGroupFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        return {};
    return {true, visibleNames(dir, QDir::Files)};
}

} // namespace corvane
