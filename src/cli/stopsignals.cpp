#include "cli/stopsignals.h"

#include <atomic>
#include <csignal>

namespace corvane {

namespace {

StopRequest g_stop;
std::atomic<int> g_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "only lock-free atomics may be touched by a signal handler");

extern "C" void onStopSignal(int number)
{
    g_signal.store(number, std::memory_order_relaxed);
    g_stop.request();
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
