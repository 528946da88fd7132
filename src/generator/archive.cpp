/*
 * Turns a plugin folder into a ZIP by running an external 7-Zip program. The file name is derived
 * from the plugin's name, the archiver is looked up beside the application and then on the search
 * path, and PackFolder packs into a temporary file that takes the final name as its last step.
 * Until that step an archive from an earlier run stays as it was, whatever fails.
 */
#include "generator/archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

namespace corvane {

namespace {

// The meanings follow 7-Zip's documented exit codes and serve only the error message; PackFolder
// treats every code but 0 as a failure.
QString exitCodeMeaning(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("a warning: some files could not be added");
    case 2:
        return QStringLiteral("a fatal error");
    case 7:
        return QStringLiteral("a command-line error");
    case 8:
        return QStringLiteral("not enough memory");
    case 255:
        return QStringLiteral("stopped by the user");
    default:
        return QStringLiteral("an unknown error");
    }
}

// Covers control characters and those Windows reserves, on every platform, so that a plugin gets
// the same archive name everywhere.
bool isUnsafeInFileName(QChar c)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7f || reserved.contains(c);
}

} // namespace

// Trims spaces only, then lowers the case and replaces unsafe characters one for one: "  My
// Plugin: Pro " becomes "my plugin_ pro.zip". A tab at either end is not trimmed but becomes an
// underscore.
QString ArchiveFileName(const QString& pluginName)
{
    qsizetype begin = 0;
    qsizetype end = pluginName.size();
    while (begin < end && pluginName.at(begin) == u' ')
        ++begin;
    // Stopping at begin keeps the length passed to sliced from going negative when the name is all
    // spaces.
    while (end > begin && pluginName.at(end - 1) == u' ')
        --end;
    QString name = pluginName.sliced(begin, end - begin).toLower();
    for (QChar& c : name) {
        if (isUnsafeInFileName(c))
            c = u'_';
    }
    return name + u".zip";
}

QString FindArchiver(const QString& appFolder)
{
#ifdef Q_OS_WIN
    const QString programName = QStringLiteral("7za.exe");
#else
    const QString programName = QStringLiteral("7za");
#endif
    const QFileInfo beside(appFolder + u'/' + programName);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    // Gives an empty string when the search path has no such program either.
    return QStandardPaths::findExecutable(programName);
}

IoResult PackFolder(ProcessRunner& runner, const QString& archiver, const QString& folder,
                    const QString& archivePath)
{
    const QFileInfo target(archivePath);
    if (!QDir().mkpath(target.absolutePath())) {
        return IoResult::failure(QStringLiteral("Cannot create the output folder %1")
                                     .arg(DisplayPath(target.absolutePath())));
    }
    // 7-Zip adds to an archive that exists, keeping entries of files that are
    // gone; a fresh temporary archive replaces the old one only when complete.
    const QString partial = target.absolutePath() + u"/." + target.fileName() + u".part" +
                            QString::number(QCoreApplication::applicationPid()) + u".zip";
    // A leftover of the same name, from an earlier process with this id, would be added to instead
    // of started afresh.
    QFile::remove(partial);

    // A folder given with a trailing separator is stored under its own name,
    // which is the single top-level folder WordPress expects in a plugin ZIP.
    const QStringList arguments{QStringLiteral("a"), QStringLiteral("-tzip"),
                                QDir::toNativeSeparators(partial),
                                QDir::toNativeSeparators(folder) + QDir::separator()};
    const ProcessResult result = runner.run(archiver, arguments);

    // Each failure from here on leaves through this, so that no partial archive stays in the
    // output folder.
    auto fail = [&](const QString& message) {
        QFile::remove(partial);
        return IoResult::failure(message);
    };
    // The order matters: the exit code is looked at only once the archiver is known to have
    // started and ended by itself.
    if (!result.started) {
        return fail(QStringLiteral("Cannot start the archiver %1: %2")
                        .arg(DisplayPath(archiver), result.errorText));
    }
    if (result.crashed) {
        return fail(QStringLiteral("The archiver %1 crashed while packing %2: %3")
                        .arg(DisplayPath(archiver), DisplayPath(folder), result.errorText));
    }
    // Even a warning (1) counts, as an archive that lacks some files must not replace a complete
    // one.
    if (result.exitCode != 0) {
        QString message =
            QStringLiteral("The archiver %1 failed while packing %2 (exit code %3, %4)")
                .arg(DisplayPath(archiver), DisplayPath(folder))
                .arg(result.exitCode)
                .arg(exitCodeMeaning(result.exitCode));
        if (!result.errorText.isEmpty())
            message += u": " + result.errorText;
        return fail(message);
    }
    if (!QFileInfo(partial).isFile()) {
        return fail(QStringLiteral("The archiver %1 reported success but wrote no archive %2")
                        .arg(DisplayPath(archiver), DisplayPath(partial)));
    }

    std::error_code error;
    // Unlike QFile::rename, this replaces an existing file. The temporary archive lies in the
    // target's own folder, so the rename need not cross file systems, and the error_code overload
    // reports a failure without throwing.
    std::filesystem::rename(partial.toStdU16String(), archivePath.toStdU16String(), error);
    if (error) {
        return fail(QStringLiteral("Cannot replace %1: %2")
                        .arg(DisplayPath(archivePath), QString::fromStdString(error.message())));
    }
    return IoResult::success();
}

} // namespace corvane
