/*
 * Runs work on a pool thread and brings its outcome back to the window's thread. start() disables
 * the window's controls and shows the progress; when the watcher reports the end, onFinished()
 * enables them again and runs the Finish that the work returned. If a question is open at that
 * moment, the Finish is kept in m_waiting until release(). Stopping is a request through the
 * shared StopRequest, which the work itself has to heed.
 */
#include "ui/backgroundrun.h"

#include "ui/generationprogress.h"

#include <QFutureWatcher>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace corvane {

BackgroundRun::BackgroundRun(QWidget& window) : QObject(&window), m_window(window) {}

BackgroundRun::~BackgroundRun()
{
    stopAndWait();
}

GenerationProgress& BackgroundRun::progress()
{
    // Made at the first run rather than with the window, whose start it
    // would only slow down.
    if (m_progress == nullptr) {
        m_progress = new GenerationProgress(&m_window);
        // Connected once for all runs: m_stop is read when the signal arrives, so it is the
        // current run's.
        connect(m_progress, &GenerationProgress::canceled, this, [this] {
            if (m_stop)
                m_stop->request();
        });
    }
    return *m_progress;
}

// Not to be called while a run is going on, since it replaces that run's m_stop and m_future.
void BackgroundRun::start(const QString& working, Work work)
{
    m_stop = std::make_shared<StopRequest>();
    auto* watcher = new QFutureWatcher<Finish>(this);
    // Connected before setFuture(), so that even work that ends at once is noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        progress().finish();
        onFinished(watcher->result());
    });
    m_future = QtConcurrent::run([work = std::move(work), stop = m_stop] { return work(*stop); });
    watcher->setFuture(m_future);
    m_running = true;
    m_closing = false;
    setInputsEnabled(false);
    progress().start(working);
}

void BackgroundRun::stopAndClose()
{
    m_closing = true;
    progress().cancel();
}

void BackgroundRun::stopAndWait()
{
    if (m_stop)
        m_stop->request();
    m_future.waitForFinished();
}

void BackgroundRun::release()
{
    // Cleared first, or onFinished() would only store the Finish again.
    m_held = false;
    if (m_waiting)
        onFinished(std::exchange(m_waiting, Finish()));
}

void BackgroundRun::onFinished(const Finish& finish)
{
    // The question whether to stop decides what becomes of the outcome.
    if (m_held) {
        m_waiting = finish;
        return;
    }
    // All state is reset before finish runs, so that it can start the next run.
    m_running = false;
    setInputsEnabled(true);
    finish(std::exchange(m_closing, false));
}

void BackgroundRun::setInputsEnabled(bool enabled)
{
    // Remembered first, because disabling a widget takes its focus away.
    if (!enabled)
        m_focusBefore = m_window.focusWidget();
    for (QWidget* child : m_window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            child->setEnabled(enabled);
    }
    if (enabled && m_focusBefore && m_focusBefore->window() == &m_window)
        m_focusBefore->setFocus();
}

} // namespace corvane
