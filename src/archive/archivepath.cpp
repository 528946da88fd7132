/*
 * Picks the path for a new archive by looking inside whatever already occupies the wanted name,
 * trying numbered names until one is free or holds the same top folder; nothing is created or
 * reserved.
 */
#include "archive/archivepath.h"

#include "archive/zipdirectory.h"

#include <QFileInfo>

namespace corvane {

namespace {

QString numberedName(const QString& fileName, int number)
{
    // The last dot counts: "a.b.zip" becomes "a.b (2).zip".
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot < 0 ? fileName : fileName.first(dot);
    const QString suffix = dot < 0 ? QString() : fileName.sliced(dot);
    return stem + QStringLiteral(" (%1)").arg(number) + suffix;
}

} // namespace

QString ArchiveTopFolder(const QString& path)
{
    const ZipDirectory directory = ReadZipDirectory(path);
    if (!directory.error.isEmpty() || directory.entries.isEmpty())
        return {};
    QByteArray top;
    for (const ZipEntry& entry : directory.entries) {
        const qsizetype slash = entry.utf8Name.indexOf('/');
        // No slash means a file at the top, and a slash at 0 an empty first segment.
        if (slash <= 0)
            return {};
        const QByteArray first = entry.utf8Name.first(slash);
        if (!top.isEmpty() && first != top)
            return {};
        top = first;
    }
    return QString::fromUtf8(top);
}

ArchivePath ChooseArchivePath(const QString& outputFolder, const QString& fileName,
                              const QString& topFolder)
{
    ArchivePath chosen;
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? fileName : numberedName(fileName, number);
        const QString path = outputFolder + u'/' + name;
        // exists() follows links, so a dangling link needs its own test to count as taken.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
            chosen.path = path;
            return chosen;
        }
        const QString holds = ArchiveTopFolder(path);
        if (holds == topFolder) {
            chosen.path = path;
            return chosen;
        }
        if (number == 1) {
            chosen.keptArchive = path;
            chosen.keptTopFolder = holds;
        }
    }
}

} // namespace corvane
