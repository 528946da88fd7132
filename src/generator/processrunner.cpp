#include "generator/processrunner.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace corvane {

namespace {

// The archiver's error output is kept for the message; its last lines name
// the cause, and the whole of it could be large.
constexpr qsizetype kKeptErrorChars = 2000;

} // namespace

ProcessResult SystemProcessRunner::run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    // The archiver works without a console window of its own.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#endif

    ProcessResult result;
    process.start();
    if (!process.waitForStarted(-1)) {
        result.errorText = process.errorString();
        return result;
    }
    result.started = true;
    process.waitForFinished(-1);
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    result.errorText = errors.size() > kKeptErrorChars ? errors.right(kKeptErrorChars) : errors;
    if (result.crashed && result.errorText.isEmpty())
        result.errorText = process.errorString();
    return result;
}

} // namespace corvane
