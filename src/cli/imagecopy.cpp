/*
 * Copies a folder tree in one walk: each entry's path relative to the source is appended to the
 * target, folders are created and files copied as they come. The first failure ends the walk with
 * its message, and what was copied before it stays in the target.
 */
#include "cli/imagecopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace corvane {

IoResult CopyFolderContents(const QString& source, const QString& target)
{
    const QDir from(source);
    if (!QFileInfo(source).isDir()) {
        return IoResult::failure(
            QStringLiteral("The images folder %1 does not exist").arg(DisplayPath(source)));
    }
    if (!QDir().mkpath(target)) {
        return IoResult::failure(
            QStringLiteral("Cannot create the work folder %1").arg(DisplayPath(target)));
    }
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // With source /a/img, the entry /a/img/x/1.png goes to x/1.png under the target.
        const QString destination = target + u'/' + from.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            // mkpath also succeeds for a folder that exists, so a filled target is merged into.
            if (!QDir().mkpath(destination)) {
                return IoResult::failure(
                    QStringLiteral("Cannot create the folder %1").arg(DisplayPath(destination)));
            }
            continue;
        }
        // QFile::copy refuses to overwrite. The removal's result is not checked: if the old file
        // stays, the copy fails and is reported.
        if (QFileInfo::exists(destination))
            QFile::remove(destination);
        QFile file(entry.filePath());
        if (!file.copy(destination)) {
            return IoResult::failure(QStringLiteral("Cannot copy %1 to %2: %3")
                                         .arg(DisplayPath(entry.filePath()),
                                              DisplayPath(destination), file.errorString()));
        }
    }
    return IoResult::success();
}

} // namespace corvane
