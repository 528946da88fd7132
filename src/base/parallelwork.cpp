/*
 * Starts the extra threads of one pass, runs the caller's own share, then joins them, so that what
 * the work refers to outlives the helpers.
 */
#include "base/parallelwork.h"

#include <QThread>
#include <memory>
#include <vector>

namespace corvane {

void RunOnThreads(qsizetype threads, const std::function<void()>& work,
                  const std::function<void()>& here)
{
    std::vector<std::unique_ptr<QThread>> helpers;
    // Counts from 1: the caller is a thread too.
    for (qsizetype t = 1; t < threads; ++t) {
        helpers.emplace_back(QThread::create(work));
        helpers.back()->start();
    }
    if (here)
        here();
    else
        work();
    for (const std::unique_ptr<QThread>& helper : helpers)
        helper->wait();
}

} // namespace corvane
