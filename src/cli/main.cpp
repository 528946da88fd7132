#include "archive/processrunner.h"
#include "archive/uploadlimit.h"
#include "base/applicationname.h"
#include "cli/cliarguments.h"
#include "cli/stopsignals.h"
#include "generator/generation.h"
#include "generator/publishingnote.h"
#include "workspace/appfolders.h"
#include "workspace/imagecopy.h"
#include "workspace/pluginprefix.h"
#include "workspace/randomsource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

// Exit statuses: a run that failed, and a request refused before anything was
// touched (usage errors included).
constexpr int kFailed = 1;
constexpr int kRefused = 2;

int fail(const QString& message, int status)
{
    QTextStream(stderr) << message << Qt::endl;
    return status;
}

void note(const QString& line)
{
    if (!line.isEmpty())
        QTextStream(stderr) << line << Qt::endl;
}

// Writes one line to stdout; false when it did not reach it whole.
bool writeLine(const QString& line)
{
    const QByteArray bytes = (line + u'\n').toLocal8Bit();
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout) ==
               static_cast<std::size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf16(corvane::kApplicationName));
    corvane::StopSignals stopSignals;
    using corvane::CliParse;
    CliParse parse = corvane::ParseCliArguments(QCoreApplication::arguments());
    switch (parse.action) {
    case CliParse::Action::ShowHelp:
    case CliParse::Action::ShowVersion:
        if (!writeLine(parse.text))
            return fail(QStringLiteral("Cannot write to the standard output"), kFailed);
        return 0;
    case CliParse::Action::Error:
        return fail(parse.text + QStringLiteral("\nTry --help."), kRefused);
    case CliParse::Action::Generate:
        break;
    }

    corvane::CliOptions& options = parse.options;
    const corvane::AppFolders folders =
        options.appFolder.isEmpty()
            ? corvane::AppFolders::ofExecutable()
            : corvane::AppFolders(QFileInfo(options.appFolder).absoluteFilePath());
    corvane::PluginRequest& request = options.request;
    if (!corvane::IsComplete(request))
        return fail(QString::fromUtf16(corvane::kIncompleteMessage), kRefused);
    if (const corvane::IoResult created = folders.createDataFolders(); !created.ok())
        return fail(created.message(), kFailed);
    if (request.prefix.isEmpty()) {
        corvane::ClockSeededRandom random;
        request.prefix = corvane::NewPluginPrefix(random, folders.pluginFolder());
    }
    const QString workFolder = folders.workFolder(request.prefix);
    const corvane::StopRequest& stop = stopSignals.request();
    bool createdWorkFolder = false;
    // A run that was stopped or failed leaves no half-made work folder of its own.
    auto abandon = [&](const QString& message, int status) {
        if (createdWorkFolder)
            QDir(workFolder).removeRecursively();
        return fail(message, status);
    };
    auto stopped = [&] {
        return abandon(
            QStringLiteral("Stopped by %1; nothing was published").arg(stopSignals.signalName()),
            stopSignals.exitStatus());
    };

    if (!options.imagesFolder.isEmpty()) {
        // An installed program keeps its work folders apart from its own folder;
        // copying from either into a work folder would feed the copy on itself.
        QString refusal = corvane::OverlapRefusal(options.imagesFolder, folders.appFolder(),
                                                  QStringLiteral("application folder"));
        if (refusal.isEmpty() && !folders.isPortable()) {
            refusal = corvane::OverlapRefusal(options.imagesFolder, folders.pluginFolder(),
                                              QStringLiteral("folder of work folders"));
        }
        if (!refusal.isEmpty())
            return fail(refusal, kRefused);
        createdWorkFolder = !QFileInfo::exists(workFolder);
        const corvane::FolderCopy copy =
            corvane::CopyFolderContents(options.imagesFolder, workFolder, stop);
        if (copy.stopped)
            return stopped();
        if (!copy.result.ok())
            return abandon(copy.result.message(), kFailed);
        note(corvane::NotCopiedNote(copy.skipped));
    } else if (!QFileInfo(workFolder).isDir()) {
        return fail(QStringLiteral("The work folder %1 does not exist: give --images DIR, or the "
                                   "--prefix of a work folder that holds your image groups")
                        .arg(QDir::toNativeSeparators(workFolder)),
                    kFailed);
    }

    corvane::SystemProcessRunner runner;
    const corvane::GenerationOutcome outcome =
        corvane::GeneratePlugin(request, folders, runner, stop);
    switch (outcome.status) {
    case corvane::GenerationOutcome::Status::Refused:
        return abandon(outcome.message, kRefused);
    case corvane::GenerationOutcome::Status::Failed:
        return abandon(outcome.message, kFailed);
    case corvane::GenerationOutcome::Status::Stopped:
        return stopped();
    case corvane::GenerationOutcome::Status::Done:
        break;
    }
    note(corvane::NoGroupsNote(outcome.groupCount));
    note(corvane::LeftOutNote(outcome.leftOut));
    note(corvane::UndecodableNote(outcome.undecodableImages));
    const QString archive = QDir::toNativeSeparators(outcome.archivePath);
    if (QFileInfo(outcome.archivePath).size() > corvane::kCommonUploadLimit)
        QTextStream(stderr) << "Warning: " << corvane::LargeArchiveAdvice(archive) << Qt::endl;
    if (!writeLine(archive)) {
        return fail(QStringLiteral("The plugin is in %1, but its path could not be written to "
                                   "the standard output")
                        .arg(archive),
                    kFailed);
    }
    return 0;
}
