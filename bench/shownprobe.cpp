// Loaded with LD_PRELOAD into a Qt Widgets program, so that the program under
// measurement needs no hook of its own: once the first window has been exposed
// and the event loop has gone idle again, the window is up and takes input.
// The probe then prints that moment on CLOCK_MONOTONIC, in nanoseconds, and
// ends the program.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace {

class ShownProbe final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isTopLevel()) {
                m_seen = true;
                // A zero timer runs once the expose and the paint it starts
                // have been handled.
                QTimer::singleShot(0, this, &ShownProbe::report);
            }
        }
        return false;
    }

private:
    void report()
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("shown_ns=%lld\n",
                    static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool m_seen = false;
};

void installProbe()
{
    QCoreApplication::instance()->installEventFilter(new ShownProbe(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
