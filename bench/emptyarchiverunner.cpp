#include "emptyarchiverunner.h"

#include <QFile>

namespace corvane::bench {

ProcessResult EmptyArchiveRunner::run(const QString& program, const QStringList& arguments)
{
    ProcessResult result;
    // The archive path precedes the folder to pack, as in "a -tzip ARCHIVE FOLDER".
    if (arguments.size() < 2) {
        result.errorText = QStringLiteral("%1 was given no archive path").arg(program);
        return result;
    }
    QFile archive(arguments.at(arguments.size() - 2));
    if (!archive.open(QIODevice::WriteOnly)) {
        result.errorText = archive.errorString();
        return result;
    }
    result.started = true;
    result.exitCode = 0;
    return result;
}

} // namespace corvane::bench
