#include "ui/fixedwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace corvane {

void MakeFixedCentredWindow(QWidget& window, QSize clientSize)
{
    const Qt::WindowFlags kind = window.windowFlags() & Qt::WindowType_Mask;
    window.setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window.setFixedSize(clientSize);

    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect placed(QPoint(), clientSize);
    placed.moveCenter(screen->availableGeometry().center());
    // Moving before the first show also keeps a dialog from centring itself on
    // its parent instead of on the screen.
    window.move(placed.topLeft());
}

} // namespace corvane
