#include "archive/processrunner.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace corvane {

namespace {

// The archiver's error output is kept for the message; its last lines name
// the cause, and the whole of it could be large.
constexpr qsizetype kKeptErrorChars = 2000;

// How often a waiting run looks for a stop request, and how long a stopped
// program may take to end before it is killed.
constexpr int kStopPollMs = 50;
constexpr int kTerminateGraceMs = 2000;

#ifdef Q_OS_WIN
// A job object that the archiver joins as soon as it runs, and that is closed
// when the run ends, the archiver having ended too. Should the program end
// first, however it ends, the system closes the job and kills the archiver.
// The archiver starts no processes of its own, so nothing leaves before it
// joins.
class ArchiverJob
{
public:
    ArchiverJob() : m_job(CreateJobObjectW(nullptr, nullptr))
    {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (m_job && !SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits,
                                              sizeof limits)) {
            CloseHandle(m_job);
            m_job = nullptr;
        }
    }
    ~ArchiverJob()
    {
        if (m_job)
            CloseHandle(m_job);
    }
    ArchiverJob(const ArchiverJob&) = delete;
    ArchiverJob& operator=(const ArchiverJob&) = delete;

    void adopt(qint64 pid)
    {
        if (!m_job)
            return;
        HANDLE process =
            OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
        if (process) {
            AssignProcessToJobObject(m_job, process);
            CloseHandle(process);
        }
    }

private:
    HANDLE m_job;
};
#endif

} // namespace

ProcessResult SystemProcessRunner::run(const ProcessCall& call, const StopRequest& stop)
{
    QProcess process;
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    if (!call.workingDirectory.isEmpty())
        process.setWorkingDirectory(call.workingDirectory);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    // The archiver works without a console window of its own.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#elif defined(Q_OS_LINUX)
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // Dies with the thread that started it, which waits for it; had the
        // parent gone before this line, it is gone for good.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
    });
#endif

    ProcessResult result;
    process.start();
    if (!process.waitForStarted(-1)) {
        result.errorText = process.errorString();
        return result;
    }
    result.started = true;
#ifdef Q_OS_WIN
    ArchiverJob job;
    job.adopt(process.processId());
#endif
    while (!process.waitForFinished(kStopPollMs)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (stop.requested()) {
            result.stopped = true;
            process.terminate();
            if (!process.waitForFinished(kTerminateGraceMs)) {
                process.kill();
                process.waitForFinished(-1);
            }
            break;
        }
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    result.errorText = errors.size() > kKeptErrorChars ? errors.right(kKeptErrorChars) : errors;
    if (result.crashed && result.errorText.isEmpty())
        result.errorText = process.errorString();
    return result;
}

bool ProcessIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!handle)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    CloseHandle(handle);
    return running;
#else
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

} // namespace corvane
