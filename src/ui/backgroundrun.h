#pragma once

#include "base/stoprequest.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace corvane {

class GenerationProgress;

// One piece of work at a time off the user-interface thread, with the
// progress indicator over the window. Meanwhile the window's own controls take
// no input; its close box still reaches it, so that it can ask whether to stop.
class BackgroundRun final : public QObject
{
    Q_OBJECT

public:
    // What the work hands back to the user-interface thread, run there once
    // it is done; closing says that the window is to end.
    using Finish = std::function<void(bool closing)>;
    using Work = std::function<Finish(const StopRequest& stop)>;

    explicit BackgroundRun(QWidget& window);
    ~BackgroundRun() override;

    // From start until its Finish has run.
    bool isRunning() const { return m_running; }
    void start(const QString& working, Work work);
    // What Cancel does, and the window ends once the work has stopped.
    void stopAndClose();
    // Asks the work to stop and waits for it, without its Finish.
    void stopAndWait();

    // While held (a question is open), a finished run's Finish waits for release.
    void hold() { m_held = true; }
    void release();

private:
    void onFinished(const Finish& finish);
    void setInputsEnabled(bool enabled);
    GenerationProgress& progress();

    QWidget& m_window;
    GenerationProgress* m_progress = nullptr;
    QFuture<Finish> m_future;
    std::shared_ptr<StopRequest> m_stop;
    bool m_running = false;
    bool m_held = false;
    bool m_closing = false;
    Finish m_waiting;
    QPointer<QWidget> m_focusBefore;
};

} // namespace corvane
