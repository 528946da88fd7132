#include "ui/qtdesktopservices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace corvane {

namespace {

// xdg-open hands the folder to the desktop's file browser and ends; without a
// desktop it may run a browser in the foreground instead, which counts as
// opened once it has run this long without failing.
constexpr int kOpenerVerdictMs = 5000;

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

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// QDesktopServices starts xdg-open detached and reports success whatever it
// finds; its exit status is the only word on whether a browser opened.
bool openWithXdgOpen(const QString& path)
{
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({path});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted()) {
        delete opener;
        return false;
    }
    if (!opener->waitForFinished(kOpenerVerdictMs)) {
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return true;
    }
    const bool opened = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    delete opener;
    return opened;
}
#endif

} // namespace

void QtDesktopServices::showMessage(const QString& title, const QString& text, Icon icon)
{
    QMessageBox box(messageBoxIcon(icon), title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    // User texts and file names are shown as they are, never as markup, and
    // can be selected and copied: a path may have to be opened by hand.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

bool QtDesktopServices::ask(const QString& title, const QString& text, const QString& yes,
                            const QString& no)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    // Enter, like Esc, keeps things as they are.
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

bool QtDesktopServices::openFolder(const QString& path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return openWithXdgOpen(path);
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

QString QtDesktopServices::chooseFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder,
                                             QFileDialog::ShowDirsOnly);
}

QString QtDesktopServices::chooseFile(const QString& title, const QString& startFolder,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startFolder, filter);
}

void QtDesktopServices::quit()
{
    QCoreApplication::quit();
}

QString QtDesktopServices::chooseImageFile(const QString& title)
{
    return QFileDialog::getOpenFileName(
        QApplication::activeWindow(), title, QString(),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.jpe *.gif *.webp *.avif *.bmp *.ico)"));
}

} // namespace corvane
