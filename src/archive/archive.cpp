#include "archive/archive.h"

#include "archive/archivecheck.h"
#include "archive/filechecksum.h"
#include "textutil/characters.h"
#include "textutil/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace corvane {

namespace {

// Names that 7-Zip's list file cannot carry go on the command line instead,
// in runs of at most this many characters (Windows allows 32,767 in all).
#ifdef Q_OS_WIN
constexpr qsizetype kArgumentBudget = 24000;
#else
constexpr qsizetype kArgumentBudget = 256 * 1024;
#endif

const QString kPartialPrefix = QStringLiteral(".corvane-");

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

bool isUnsafeInFileName(QChar c)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    return IsAsciiControl(c) || reserved.contains(c);
}

// 7-Zip reads its list file line by line, trims each line and takes quotes
// around it away; a name that this would change goes on the command line.
// Each name is top + "/" + file: the top folder's part is the same for every
// one, and is checked once (listFileCanStart), the file's part for each name
// (listFileCanEnd), so that the whole name is made only where it is needed.
bool listFileLineKeeps(QStringView part)
{
    // It also ends a line at NEL.
    return std::none_of(part.cbegin(), part.cend(), [](QChar c) {
        return IsAsciiControl(c) || IsLineBreak(c) || c.unicode() == 0x85;
    });
}

bool listFileCanStart(QStringView top)
{
    return !top.isEmpty() && !top.front().isSpace() && top.front() != u'"' &&
           listFileLineKeeps(top);
}

bool listFileCanEnd(QStringView file)
{
    return !file.isEmpty() && !file.back().isSpace() && listFileLineKeeps(file);
}

// What QString::toUtf8() gives, added to out; most names are ASCII, which
// need no copy of their own.
void appendUtf8(QByteArray& out, QStringView text)
{
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
        const qsizetype at = out.size();
        out.resize(at + text.size());
        char* bytes = out.data() + at;
        for (const QChar c : text)
            *bytes++ = char(c.unicode());
        return;
    }
    out += text.toUtf8();
}

QString describeRun(const PackRequest& request, const ProcessResult& result)
{
    const QString archiver = DisplayPath(request.archiver);
    const QString folder = DisplayPath(request.folder);
    if (!result.started)
        return QStringLiteral("Cannot start the archiver %1: %2").arg(archiver, result.errorText);
    if (result.crashed) {
        return QStringLiteral("The archiver %1 crashed while packing %2: %3")
            .arg(archiver, folder, result.errorText);
    }
    QString message = QStringLiteral("The archiver %1 failed while packing %2 (exit code %3, %4)")
                          .arg(archiver, folder)
                          .arg(result.exitCode)
                          .arg(exitCodeMeaning(result.exitCode));
    if (!result.errorText.isEmpty())
        message += u": " + result.errorText;
    return message;
}

} // namespace

QString ArchiveFileName(const QString& pluginName)
{
    qsizetype begin = 0;
    qsizetype end = pluginName.size();
    while (begin < end && pluginName.at(begin) == u' ')
        ++begin;
    while (end > begin && pluginName.at(end - 1) == u' ')
        --end;
    QString name = pluginName.sliced(begin, end - begin).toLower();
    for (QChar& c : name) {
        if (isUnsafeInFileName(c))
            c = u'_';
    }
    // A leading dot would hide the archive, and could give it the temporary
    // name of a run's partial archive, which a later run removes.
    for (qsizetype i = 0; i < name.size() && name.at(i) == u'.'; ++i)
        name[i] = u'_';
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
    return QStandardPaths::findExecutable(programName);
}

void RemoveStalePartialArchives(const QString& outputFolder)
{
    // The temporary names hold the id of the process that writes them.
    static const QRegularExpression partialName(
        QStringLiteral("^\\.corvane-(\\d{1,10})\\.(?:zip|list)$"));
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList names =
        QDir(outputFolder).entryList({kPartialPrefix + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = partialName.match(name);
        if (!match.hasMatch())
            continue;
        const qint64 owner = match.captured(1).toLongLong();
        if (owner == self || !ProcessIsRunning(owner))
            QFile::remove(outputFolder + u'/' + name);
    }
}

IoResult PackFiles(ProcessRunner& runner, const StopRequest& stop, const PackRequest& request)
{
    const QFileInfo target(request.archivePath);
    const QString outputFolder = target.absolutePath();
    if (!QDir().mkpath(outputFolder)) {
        return IoResult::failure(
            QStringLiteral("Cannot create the output folder %1").arg(DisplayPath(outputFolder)));
    }
    RemoveStalePartialArchives(outputFolder);
    const QString stem =
        outputFolder + u'/' + kPartialPrefix + QString::number(QCoreApplication::applicationPid());
    const QString partial = stem + u".zip";
    const QString listFile = stem + u".list";
    auto fail = [&](const QString& message) {
        QFile::remove(partial);
        QFile::remove(listFile);
        return IoResult::failure(message);
    };

    // Every name is relative to the folder's parent, so that the folder is the
    // archive's one top-level folder; it starts with that folder's name, never
    // with "-" or "@".
    const QFileInfo folder(request.folder);
    const QString top = folder.fileName();
    QList<QStringList> batches{{}};
    {
        // Written piece by piece: the list of 100,000 images is megabytes
        // long. It lives only as long as the run and is never forced to the
        // disk; a new file, so that nothing at its path is written through.
        QFile::remove(listFile);
        QFile list(listFile);
        if (!list.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(QStringLiteral("Cannot write %1: %2")
                            .arg(DisplayPath(listFile), list.errorString()));
        bool written = true;
        QByteArray listed;
        qsizetype batchChars = 0;
        const QByteArray topBytes = (top + u'/').toUtf8();
        const bool topCarried = listFileCanStart(top);
        for (const QString& file : request.files) {
            if (topCarried && listFileCanEnd(file)) {
                listed += topBytes;
                appendUtf8(listed, file);
                listed += '\n';
                if (listed.size() >= 64 * 1024) {
                    written = written && list.write(listed) == listed.size();
                    listed.truncate(0);
                }
                continue;
            }
            const QString name = top + u'/' + file;
            if (batchChars + name.size() > kArgumentBudget && !batches.last().isEmpty()) {
                batches.append(QStringList());
                batchChars = 0;
            }
            batches.last().append(name);
            batchChars += name.size() + 3;
        }
        written = written && list.write(listed) == listed.size() && list.flush();
        if (!written)
            return fail(QStringLiteral("Cannot write %1: %2")
                            .arg(DisplayPath(listFile), list.errorString()));
    }

    // The files are read for their checksums while the archiver reads them
    // too, so that checking the archive's contents adds little to its time.
    // Ended early when the run ends early; the reading is waited for on every
    // way out. The reader is a thread that Qt starts, not one of the C++
    // library's: it makes Qt objects, and Qt adopts a thread it did not
    // start, which on Windows a watcher thread of Qt's then tracks until it
    // ends.
    StopRequest endChecksums;
    std::vector<FileChecksum> read;
    std::optional<AskedNames> asked;
    const std::unique_ptr<QThread> reader(QThread::create([&] {
        read = ChecksumFiles(
            request.files.size(),
            [&request](qsizetype i) -> QString {
                return request.folder + u'/' + request.files.at(i);
            },
            endChecksums);
        asked.emplace(request.files);
    }));
    reader->start();
    const auto stopChecksums = qScopeGuard([&] {
        endChecksums.request();
        reader->wait();
    });

    // 7-Zip adds to an archive that exists; the fresh temporary archive is
    // only ever added to by this loop. -spd: "*" and "?" in a name are
    // letters, not wildcards. -mcu=on: names outside ASCII are stored in
    // UTF-8, flagged as such, where 7-Zip for Windows would otherwise use the
    // OEM code page whenever that can hold the name.
    QFile::remove(partial);
    for (qsizetype i = 0; i < batches.size(); ++i) {
        QStringList arguments{QStringLiteral("a"),
                              QStringLiteral("-tzip"),
                              QStringLiteral("-spd"),
                              QStringLiteral("-scsUTF-8"),
                              QDir::toNativeSeparators(partial),
                              QStringLiteral("-mcu=on")};
        if (i == 0)
            arguments.append(u'@' + QDir::toNativeSeparators(listFile));
        arguments.append(QStringLiteral("--"));
        arguments += batches.at(i);
        const ProcessResult result =
            runner.run({request.archiver, arguments, folder.absolutePath()}, stop);
        if (result.stopped || stop.requested())
            return fail(
                QStringLiteral("The archiver %1 was stopped").arg(DisplayPath(request.archiver)));
        if (!result.started || result.crashed || result.exitCode != 0)
            return fail(describeRun(request, result));
    }

    while (!reader->wait(QDeadlineTimer(50))) {
        if (stop.requested())
            endChecksums.request();
    }
    const QString wrong = CheckArchiveEntries(partial, top, request.files,
                                              {read, request.folder, stop.requested(), &*asked});
    if (!wrong.isEmpty()) {
        if (stop.requested())
            return fail(
                QStringLiteral("The archiver %1 was stopped").arg(DisplayPath(request.archiver)));
        return fail(QStringLiteral("The archiver %1 reported success, but %2 is not the archive "
                                   "that was asked for: %3")
                        .arg(DisplayPath(request.archiver), DisplayPath(partial), wrong));
    }
    QFile::remove(listFile);
    std::error_code error;
    std::filesystem::rename(partial.toStdU16String(), request.archivePath.toStdU16String(), error);
    if (error) {
        return fail(
            QStringLiteral("Cannot replace %1: %2")
                .arg(DisplayPath(request.archivePath), QString::fromStdString(error.message())));
    }
    return IoResult::success();
}

} // namespace corvane
