#include "cli/stopsignals.h"

#include "cli/standardstreams.h"

#include <QByteArray>
#include <atomic>
#include <csignal>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace corvane {

namespace {

StopRequest g_stop;
std::atomic<int> g_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "only lock-free atomics may be touched by a signal handler");

// Made before any signal comes, so that the handler only writes bytes.
char g_stopping[128];
std::size_t g_stoppingSize = 0;

void prepareStoppingLine()
{
    // On a terminal the line starts afresh, after the "^C" the terminal
    // echoed or a progress line.
    const QByteArray line = (StandardErrorIsTerminal() ? QByteArrayLiteral("\n") : QByteArray()) +
                            QStringLiteral("corvane-cli: Stopping…\n").toLocal8Bit();
    g_stoppingSize = std::min(sizeof g_stopping, static_cast<std::size_t>(line.size()));
    std::memcpy(g_stopping, line.constData(), g_stoppingSize);
}

#ifdef Q_OS_WIN
// The console event that asked for the stop, and an event set once the
// program has cleaned up and is about to end.
std::atomic<DWORD> g_consoleEvent = CTRL_C_EVENT;
HANDLE g_cleanedUp = nullptr;

// How long a closing console, a logoff or a shutdown waits for the clean-up;
// Windows ends the program about five seconds after the event in any case.
constexpr DWORD kCloseGraceMs = 4500;
#endif

extern "C" void onStopSignal(int number)
{
    const bool first = !g_stop.requested();
    g_signal.store(number, std::memory_order_relaxed);
    g_stop.request();
    // Said at once: ending the archiver and cleaning up may take a moment.
    if (first) {
#ifdef Q_OS_WIN
        _write(2, g_stopping, static_cast<unsigned>(g_stoppingSize));
#else
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, g_stopping, g_stoppingSize);
#endif
    }
}

#ifdef Q_OS_WIN
// Runs on a thread of its own. Ctrl+C and Ctrl+Break stop the run as SIGINT
// does on Linux, the others as SIGTERM. Windows ends the program when the
// handler returns from those others, so it returns only once the program has
// cleaned up.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    g_consoleEvent.store(event);
    onStopSignal(interrupt ? SIGINT : SIGTERM);
    if (!interrupt && g_cleanedUp)
        WaitForSingleObject(g_cleanedUp, kCloseGraceMs);
    return TRUE;
}
#else
void handle(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}
#endif

} // namespace

StopSignals::StopSignals()
{
    prepareStoppingLine();
#ifdef Q_OS_WIN
    g_cleanedUp = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    handle(SIGINT, onStopSignal);
    handle(SIGTERM, onStopSignal);
    handle(SIGPIPE, SIG_IGN);
#endif
}

StopSignals::~StopSignals()
{
#ifdef Q_OS_WIN
    // The handler stays: a console event from here on waits for nothing and
    // lets the program end as it is about to.
    if (g_cleanedUp)
        SetEvent(g_cleanedUp);
#else
    handle(SIGINT, SIG_DFL);
    handle(SIGTERM, SIG_DFL);
#endif
}

const StopRequest& StopSignals::request() const
{
    return g_stop;
}

QString StopSignals::name() const
{
#ifdef Q_OS_WIN
    switch (g_consoleEvent.load()) {
    case CTRL_C_EVENT:
        return QStringLiteral("Ctrl+C");
    case CTRL_BREAK_EVENT:
        return QStringLiteral("Ctrl+Break");
    case CTRL_CLOSE_EVENT:
        return QStringLiteral("the console's closing");
    default:
        return QStringLiteral("Windows ending the session");
    }
#else
    return g_signal.load() == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT");
#endif
}

int StopSignals::exitStatus() const
{
    const int number = g_signal.load();
    return 128 + (number == 0 ? SIGINT : number);
}

} // namespace corvane
