#include "scan/folderlisting.h"

#include "scan/fileattributes.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace corvane {

namespace {

// Every entry, hidden ones, links, pipes and devices included, so that each
// one is either used or named as left out.
QFileInfoList allEntries(const QDir& dir)
{
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
}

bool isLink(const QFileInfo& entry)
{
    return entry.isSymLink() || entry.isJunction();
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

bool HasImageExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(fileName).sliced(dot + 1);
    for (const char16_t* accepted :
         {u"png", u"jpg", u"jpeg", u"jpe", u"gif", u"webp", u"avif", u"bmp", u"ico"}) {
        if (extension.compare(QStringView(accepted), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

WorkFolderEntries ListWorkFolder(const QString& path)
{
    WorkFolderEntries entries;
    const QDir dir(path);
    if (!dir.exists())
        return entries;
    for (const QFileInfo& entry : allEntries(dir)) {
        // What the program made itself (the previews) is neither a group nor
        // something the user put there.
        if (entry.isDir() && !isLink(entry) && IsGeneratedFolder(entry.filePath()))
            continue;
        if (entry.isDir() && !isLink(entry) && !IsHiddenOrSystem(entry))
            entries.groups.append(entry.fileName());
        else
            entries.others.append(entry.fileName());
    }
    SortNames(entries.groups);
    SortNames(entries.others);
    return entries;
}

GroupFileList ListGroupFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return {};
    GroupFileList files;
    files.ok = true;
    const QFileInfoList entries = allEntries(dir);
    files.names.reserve(entries.size());
    for (const QFileInfo& entry : entries) {
        // isFile() is true for regular files only (and links to them, which
        // are left out first); a name that the file system's encoding cannot
        // give back is not found again and so is not a file either.
        if (!isLink(entry) && entry.isFile() && !IsHiddenOrSystem(entry) &&
            HasImageExtension(entry.fileName()))
            files.names.append(entry.fileName());
        else
            files.leftOut.append(entry.fileName());
    }
    SortNames(files.names);
    SortNames(files.leftOut);
    return files;
}

} // namespace corvane
