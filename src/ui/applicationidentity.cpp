#include "ui/applicationidentity.h"

#include "base/applicationname.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>

namespace corvane {

void IdentifyApplication()
{
    QApplication::setApplicationName(QString::fromUtf16(kApplicationName));
    QApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
    QApplication::setWindowIcon(ApplicationIcon());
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
