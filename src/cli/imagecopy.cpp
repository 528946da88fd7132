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
        return IoResult::failure(QStringLiteral("The images folder %1 does not exist")
                                     .arg(QDir::toNativeSeparators(source)));
    }
    if (!QDir().mkpath(target)) {
        return IoResult::failure(QStringLiteral("Cannot create the work folder %1")
                                     .arg(QDir::toNativeSeparators(target)));
    }
    QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString destination = target + u'/' + from.relativeFilePath(entry.filePath());
        if (entry.isDir()) {
            if (!QDir().mkpath(destination)) {
                return IoResult::failure(QStringLiteral("Cannot create the folder %1")
                                             .arg(QDir::toNativeSeparators(destination)));
            }
            continue;
        }
        if (QFileInfo::exists(destination))
            QFile::remove(destination);
        QFile file(entry.filePath());
        if (!file.copy(destination)) {
            return IoResult::failure(QStringLiteral("Cannot copy %1 to %2: %3")
                                         .arg(QDir::toNativeSeparators(entry.filePath()),
                                              QDir::toNativeSeparators(destination),
                                              file.errorString()));
        }
    }
    return IoResult::success();
}

} // namespace corvane
