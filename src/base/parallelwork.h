#pragma once

#include <QThread>
#include <QtGlobal>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace corvane {

// Runs work on threads threads at once, the calling one among them, and
// returns when every one has returned; each takes its share of the work
// itself (a shared counter, say). With here, the calling thread runs that
// instead, beside threads - 1 threads of work. The other threads are started
// for this one pass and joined here: a pool whose threads outlive their work
// gains nothing for a single pass, and under Wine a pooled thread that ended
// after a large reading has been seen to crash a later test. They are
// threads that Qt starts, so the work may make Qt objects.
void RunOnThreads(qsizetype threads, const std::function<void()>& work,
                  const std::function<void()>& here = {});

// Makes count things, make(i) for each i, on makers threads, and hands each to
// take(i, thing) on the calling thread in their order, as soon as it and
// every one before it are made. The makers keep at most twice their number
// of things ahead of the taking, so that few are held at once. What a maker
// allocates lives in its thread's heap: things that are taken apart and kept
// are better made of few allocations.
template <typename T, typename Make, typename Take>
void MakeInOrder(qsizetype count, qsizetype makers, const Make& make, const Take& take)
{
    const qsizetype ahead = 2 * makers;
    std::vector<std::optional<T>> made(static_cast<std::size_t>(count));
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype next = 0;
    qsizetype taken = 0;
    const auto makeInTurn = [&] {
        for (;;) {
            qsizetype i = 0;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return next >= count || next < taken + ahead; });
                if (next >= count)
                    return;
                i = next++;
            }
            T thing = make(i);
            {
                const std::lock_guard lock(mutex);
                made[static_cast<std::size_t>(i)].emplace(std::move(thing));
            }
            changed.notify_all();
        }
    };
    const auto takeInOrder = [&] {
        for (qsizetype i = 0; i < count; ++i) {
            std::optional<T> thing;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return made[static_cast<std::size_t>(i)].has_value(); });
                thing.swap(made[static_cast<std::size_t>(i)]);
                taken = i + 1;
            }
            changed.notify_all();
            take(i, std::move(*thing));
        }
    };
    RunOnThreads(makers + 1, makeInTurn, takeInOrder);
}

// A value made on a thread started for it alone, as RunOnThreads starts its
// threads, from the moment this is made, while the caller goes on with other
// work; take() waits for it. The thread is waited for when this goes, whether
// the value was taken or not.
template <typename T> class MadeOnThread
{
public:
    template <typename Make>
    explicit MadeOnThread(Make make)
        : m_thread(QThread::create([this, make = std::move(make)] { m_value = make(); }))
    {
        m_thread->start();
    }
    ~MadeOnThread() { m_thread->wait(); }
    MadeOnThread(const MadeOnThread&) = delete;
    MadeOnThread& operator=(const MadeOnThread&) = delete;

    // The value, once it is made; taken once.
    T take()
    {
        m_thread->wait();
        return std::move(m_value);
    }

private:
    T m_value{};
    std::unique_ptr<QThread> m_thread;
};

} // namespace corvane
