#include "ui/applicationidentity.h"

#include "base/applicationname.h"
#include "base/parallelwork.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace corvane {

namespace {

// Read as PNG and nothing else: a reader that may guess first offers the
// file to every image plugin, loading each with its libraries.
QList<QImage> readIconImages()
{
    QList<QImage> images;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImageReader reader(u":/icons/" + QString::number(size) + u".png", "png");
        reader.setAutoDetectImageFormat(false);
        images.append(reader.read());
    }
    return images;
}

QIcon iconOf(const QList<QImage>& images)
{
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}

// Watches the application's events until a window has been painted.
class FirstPaintWatcher final : public QObject
{
public:
    FirstPaintWatcher(std::shared_ptr<MadeOnThread<QList<QImage>>> images, QObject* parent)
        : QObject(parent), m_images(std::move(images))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            QCoreApplication::instance()->removeEventFilter(this);
            // Queued, so that it runs once this paint is done.
            QTimer::singleShot(0, QCoreApplication::instance(), [images = m_images] {
                QApplication::setWindowIcon(iconOf(images->take()));
            });
            deleteLater();
        }
        return false;
    }

private:
    std::shared_ptr<MadeOnThread<QList<QImage>>> m_images;
};

} // namespace

void IdentifyApplication()
{
    QApplication::setApplicationName(QString::fromUtf16(kApplicationName));
    QApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
}

void SetApplicationIconOnceDrawn()
{
    // Eight PNGs take as long to decode as a good part of the window takes to
    // build: they are read on a thread meanwhile. (A std::async thread
    // reading them crashed in the MinGW build.)
    auto images = std::make_shared<MadeOnThread<QList<QImage>>>(readIconImages);
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new FirstPaintWatcher(std::move(images), application));
}

QIcon ApplicationIcon()
{
    return iconOf(readIconImages());
}

} // namespace corvane
