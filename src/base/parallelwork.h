#pragma once

#include <QtGlobal>
#include <functional>

namespace corvane {

// Runs work on threads threads at once, the calling one among them, and
// returns when every one has returned; each takes its share of the work
// itself (a shared counter, say). With here, the calling thread runs that
// instead, beside threads - 1 threads of work (it writes out, in order, what
// they make, say). The other threads are started for this one
// pass and joined here: a pool whose threads outlive their work gains nothing
// for a single pass, and under Wine a pooled thread that ended after a large
// reading has been seen to crash a later test. They are threads that Qt
// starts, so the work may make Qt objects.
void RunOnThreads(qsizetype threads, const std::function<void()>& work,
                  const std::function<void()>& here = {});

} // namespace corvane
