#pragma once

#include <atomic>

namespace corvane {

// Asked from one thread (a Cancel button, a signal handler) and seen by the
// run on another: a run that sees it stops its program and cleans up.
class StopRequest
{
public:
    void request() { m_requested.store(true, std::memory_order_relaxed); }
    bool requested() const { return m_requested.load(std::memory_order_relaxed); }

    // One that nobody ever asks for.
    static const StopRequest& never();

private:
    std::atomic<bool> m_requested = false;
};

} // namespace corvane
