#include "ui/qtdesktopservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace corvane {

namespace {

QMessageBox::Icon messageBoxIcon(DesktopServices::Icon icon)
{
    switch (icon) {
    case DesktopServices::Icon::Information:
        return QMessageBox::Information;
    case DesktopServices::Icon::Warning:
        return QMessageBox::Warning;
    case DesktopServices::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void QtDesktopServices::showMessage(const QString& title, const QString& text, Icon icon)
{
    QMessageBox box(messageBoxIcon(icon), title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // User texts and file names are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDesktopServices::openFolder(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktopServices::quit()
{
    QCoreApplication::quit();
}

} // namespace corvane
