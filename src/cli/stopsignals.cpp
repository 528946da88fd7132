#include "cli/stopsignals.h"

#include "cli/standardstreams.h"

#include <QByteArray>
#include <atomic>
#include <csignal>
#include <cstring>
#ifdef Q_OS_WIN
#include <cwchar>
#include <io.h>
#include <iterator>
#include <string>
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

#ifdef Q_OS_WIN
// A console shows the line's letters as they are only when it is given them
// as UTF-16; a file or pipe gets UTF-8, as every other line of corvane-cli's.
wchar_t g_stoppingWide[64];
DWORD g_stoppingWideSize = 0;
bool g_stderrIsConsole = false;
#endif

void prepareStoppingLine()
{
    // On a terminal the line starts afresh, after the "^C" the terminal
    // echoed or a progress line.
    const QString text = (StandardErrorIsTerminal() ? QStringLiteral("\n") : QString()) +
                         QStringLiteral("corvane-cli: Stopping…\n");
#ifdef Q_OS_WIN
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    g_stderrIsConsole =
        error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode);
    const std::wstring wide = text.toStdWString();
    g_stoppingWideSize = static_cast<DWORD>(std::min(std::size(g_stoppingWide), wide.size()));
    std::wmemcpy(g_stoppingWide, wide.data(), g_stoppingWideSize);
    const QByteArray line = text.toUtf8();
#else
    const QByteArray line = text.toLocal8Bit();
#endif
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
        if (g_stderrIsConsole) {
            DWORD written = 0;
            WriteConsoleW(GetStdHandle(STD_ERROR_HANDLE), g_stoppingWide, g_stoppingWideSize,
                          &written, nullptr);
        } else {
            _write(2, g_stopping, static_cast<unsigned>(g_stoppingSize));
        }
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
