#include "ui/applicationidentity.h"

#include "base/applicationname.h"

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace corvane {

namespace {

// Watches the application's events until a window has been painted.
class FirstPaintWatcher final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so that it runs once this paint is done.
            QTimer::singleShot(0, QCoreApplication::instance(),
                               [] { QApplication::setWindowIcon(ApplicationIcon()); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void IdentifyApplication()
{
    QApplication::setApplicationName(QString::fromUtf16(kApplicationName));
    QApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
}

void SetApplicationIconOnceDrawn()
{
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaintWatcher(application));
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Read as PNG and nothing else: a reader that may guess first offers
        // the file to every image plugin, loading each with its libraries.
        QImageReader reader(u":/icons/" + QString::number(size) + u".png", "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace corvane
