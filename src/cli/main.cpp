#include "cli/cliarguments.h"
#include "cli/imagecopy.h"
#include "generator/appfolders.h"
#include "generator/generation.h"
#include "generator/pluginprefix.h"
#include "generator/processrunner.h"
#include "generator/randomsource.h"
#include "generator/uploadlimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace {

int fail(const QString& message, int status)
{
    QTextStream(stderr) << message << Qt::endl;
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf16(corvane::kApplicationName));
    using corvane::CliParse;
    CliParse parse = corvane::ParseCliArguments(QCoreApplication::arguments());
    switch (parse.action) {
    case CliParse::Action::ShowHelp:
    case CliParse::Action::ShowVersion:
        QTextStream(stdout) << parse.text << Qt::endl;
        return 0;
    case CliParse::Action::Error:
        return fail(parse.text + QStringLiteral("\nTry --help."), 1);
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
        return fail(QString::fromUtf16(corvane::kIncompleteMessage), 2);
    if (const corvane::IoResult created = folders.createDataFolders(); !created.ok())
        return fail(created.message(), 1);
    if (request.prefix.isEmpty()) {
        corvane::ClockSeededRandom random;
        request.prefix = corvane::NewPluginPrefix(random, folders.pluginFolder());
    }
    const QString workFolder = folders.workFolder(request.prefix);
    if (!options.imagesFolder.isEmpty()) {
        const corvane::IoResult copied =
            corvane::CopyFolderContents(options.imagesFolder, workFolder);
        if (!copied.ok())
            return fail(copied.message(), 1);
    } else if (!QFileInfo(workFolder).isDir()) {
        return fail(QStringLiteral("The work folder %1 does not exist: give --images DIR, or the "
                                   "--prefix of a work folder that holds your image groups")
                        .arg(QDir::toNativeSeparators(workFolder)),
                    1);
    }

    corvane::SystemProcessRunner runner;
    const corvane::GenerationOutcome outcome = corvane::GeneratePlugin(request, folders, runner);
    switch (outcome.status) {
    case corvane::GenerationOutcome::Status::Refused:
        return fail(outcome.message, 2);
    case corvane::GenerationOutcome::Status::Failed:
        return fail(outcome.message, 1);
    case corvane::GenerationOutcome::Status::Done:
        break;
    }
    const QString archive = QDir::toNativeSeparators(outcome.archivePath);
    if (QFileInfo(outcome.archivePath).size() > corvane::kCommonUploadLimit)
        QTextStream(stderr) << "Warning: " << corvane::LargeArchiveAdvice(archive) << Qt::endl;
    QTextStream(stdout) << archive << Qt::endl;
    return 0;
}
