#include "cli/stopsignals.h"

#include "cli/standardstreams.h"

#include <QByteArray>
#include <atomic>
#include <csignal>
#include <cstring>
#ifdef Q_OS_WIN
#include <io.h>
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

void handle(int number, void (*handler)(int))
{
#ifdef Q_OS_WIN
    std::signal(number, handler);
#else
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
#endif
}

} // namespace

StopSignals::StopSignals()
{
    prepareStoppingLine();
    handle(SIGINT, onStopSignal);
    handle(SIGTERM, onStopSignal);
#ifndef Q_OS_WIN
    handle(SIGPIPE, SIG_IGN);
#endif
}

StopSignals::~StopSignals()
{
    handle(SIGINT, SIG_DFL);
    handle(SIGTERM, SIG_DFL);
}

const StopRequest& StopSignals::request() const
{
    return g_stop;
}

QString StopSignals::name() const
{
    return g_signal.load() == SIGTERM ? QStringLiteral("SIGTERM") : QStringLiteral("SIGINT");
}

int StopSignals::exitStatus() const
{
    const int number = g_signal.load();
    return 128 + (number == 0 ? SIGINT : number);
}

} // namespace corvane
