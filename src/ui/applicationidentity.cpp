#include "ui/applicationidentity.h"

#include "base/applicationname.h"

#include <QApplication>

namespace corvane {

void IdentifyApplication()
{
    QApplication::setApplicationName(QString::fromUtf16(kApplicationName));
    QApplication::setDesktopFileName(QStringLiteral(CORVANE_APP_ID));
    QApplication::setWindowIcon(ApplicationIcon());
}

QIcon ApplicationIcon()
{
    QIcon builtIn;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(u":/icons/" + QString::number(size) + u".png", QSize(size, size));
    return QIcon::fromTheme(QStringLiteral(CORVANE_APP_ID), builtIn);
}

} // namespace corvane
