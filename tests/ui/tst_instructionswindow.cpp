/*
 * Checks the help window: how it opens from the main window, closes and is laid out, and whether
 * its rules stay readable on light and dark palettes. Since the window is modal, the click that
 * opens it does not return until it is closed. A zero timer queued beforehand therefore runs
 * observeAndClose inside the modal loop, which copies what it sees into a Showing and closes the
 * window one of three ways. The other tests build an InstructionsWindow directly, without a main
 * window.
 */
#include "ui/instructionswindow.h"
#include "windowfixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace corvane;
using namespace corvane::test;
using namespace Qt::StringLiterals;

namespace {

// What the help window showed while it was open; the test checks it once the
// window is closed again, so that a failed check never leaves it open.
struct Showing
{
    bool found = false;
    QString title;
    QSize size;
    bool centred = false;
    QStringList texts;
    QString focused;
    bool modalOverMainWindow = false;
    bool closed = false;
};

// The three ways out a user has: the Esc key, the Close button and the close box of the window
// frame.
enum class CloseBy { Esc, CloseButton, CloseBox };

// Expects the help window to be the active modal widget. If it is not, the returned Showing still
// has found set to false, which is the first thing the test checks.
Showing observeAndClose(CloseBy closeBy)
{
    Showing seen;
    auto* window = qobject_cast<InstructionsWindow*>(QApplication::activeModalWidget());
    if (window == nullptr)
        return seen;
    seen.found = true;
    seen.title = window->windowTitle();
    seen.size = window->size();
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    // The sum of the horizontal and vertical distance may be 8 pixels, which leaves room for a
    // shift by the window frame.
    seen.centred = (window->geometry().center() - screenCentre).manhattanLength() <= 8;
    for (const QLabel* label : window->findChildren<QLabel*>())
        seen.texts.append(label->objectName() + u": " + label->text());
    seen.focused = window->focusWidget() ? window->focusWidget()->objectName() : QString();
    seen.modalOverMainWindow = window->isModal() && window->parentWidget() != nullptr;
    switch (closeBy) {
    case CloseBy::Esc:
        QTest::keyClick(window, Qt::Key_Escape);
        break;
    case CloseBy::CloseButton:
        if (auto* close = window->findChild<QPushButton*>(u"vbtnCancel"_s))
            QTest::mouseClick(close, Qt::LeftButton);
        break;
    case CloseBy::CloseBox:
        // Closes the native window behind the widget, as the window system does for the close box,
        // instead of calling the widget's own close().
        window->windowHandle()->close();
        break;
    }
    // Noted before the fallback below, so that a window which ignored the chosen way counts as not
    // closed although it is then rejected by force.
    seen.closed = !window->isVisible();
    if (window->isVisible())
        window->reject();
    return seen;
}

const QStringList kRules = {u"Label4"_s, u"Label5"_s, u"Label6"_s,
                            u"Label7"_s, u"Label8"_s, u"Label9"_s};

// In the order in which findChildren meets the labels, which is the order of the children, not of
// their numbers: Label7 comes before Label6. The lists are compared item by item, so creating the
// labels in another order fails the test.
const QStringList kTexts = {
    u"Label1: Instructions:"_s,
    u"Label2: Click the \"Add Images\" Button. This will open a folder where you have to add "
    u"images for your button."_s,
    u"Label3: How to Organize Your Images Inside This Folder:"_s,
    u"Label4: - Images Must Be Grouped in Folders. Don't Paste Images Directly Into this "
    u"Folder)."_s,
    u"Label5: - The Name That You Use For These Folders, Will Be Used For The Sub-Menus of Your "
    u"Button."_s,
    u"Label7: - You Can Use Spaces For the Name of Your Folders (Example: \"Buy Now "
    u"Buttons\")."_s,
    u"Label6: - Each Folder Can Only Contain Images (Not Sub-Folders)."_s,
    u"Label8: - Use Meaningful Names For Each Image. Use - as word separator (Example: "
    u"get-access.jpg)."_s,
    u"Label9: - Multiple Images are Supported: .jpg, .gif (even animated), .png etc."_s,
};

} // namespace

class TestInstructionsWindow : public QObject
{
    Q_OBJECT

private slots:
    void helpShowsAFreshModalWindowEachTime();
    void textsAndColours();
    void rulesAreReadable_data();
    void rulesAreReadable();
};

void TestInstructionsWindow::helpShowsAFreshModalWindowEachTime()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    for (const CloseBy closeBy : {CloseBy::Esc, CloseBy::CloseButton, CloseBy::CloseBox}) {
        Showing seen;
        // Queued before the click, which blocks in the modal loop; started afterwards, the timer
        // would come too late to close anything.
        QTimer::singleShot(0, [&seen, closeBy] { seen = observeAndClose(closeBy); });
        QTest::mouseClick(control(f.window, u"Label3"_s), Qt::LeftButton);

        QVERIFY(seen.found);
        QCOMPARE(seen.title, u"Instructions"_s);
        QCOMPARE(seen.size, QSize(607, 393));
        QVERIFY(seen.centred);
        QCOMPARE(seen.texts, kTexts);
        QCOMPARE(seen.focused, u"vbtnCancel"_s);
        QVERIFY(seen.modalOverMainWindow);
        QVERIFY(seen.closed);
        // The closed window must not stay behind as a child of the main window, or each press of
        // Help would add one more.
        QVERIFY(f.window.findChildren<InstructionsWindow*>().isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
    // Help is a window of its own and must not go through the message boxes of the desktop
    // services.
    QVERIFY(f.desktop.messages.isEmpty());
}

void TestInstructionsWindow::textsAndColours()
{
    InstructionsWindow window;
    const QColor darkGreen(0, 128, 0);
    for (const QString& name : {u"Label1"_s, u"Label2"_s, u"Label3"_s}) {
        const auto* heading = window.findChild<QLabel*>(name);
        QVERIFY(heading->font().bold());
        QVERIFY(heading->palette().color(QPalette::WindowText) != darkGreen);
    }
    for (const QString& name : kRules) {
        const auto* rule = window.findChild<QLabel*>(name);
        QVERIFY(!rule->font().bold());
        const QColor colour = rule->palette().color(QPalette::WindowText);
        // On the application's own palette any shade of pure green will do, since the exact one
        // may be adapted to the background.
        QVERIFY(colour.green() > 0 && colour.red() == 0 && colour.blue() == 0);
    }
    const auto* line = window.findChild<QWidget*>(u"Line1"_s);
    QCOMPARE(line->palette().color(QPalette::Window), QColor(128, 128, 128));

    const auto* close = window.findChild<QPushButton*>(u"vbtnCancel"_s);
    QCOMPARE(close->text(), u"Close"_s);
    // Qt makes push buttons in a dialog autoDefault unless told otherwise, so both properties have
    // to be switched off.
    QVERIFY(!close->isDefault() && !close->autoDefault());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One pixel of slack covers the rounding when a width is odd: half of 607 is taken as 303.
    QVERIFY(qAbs(close->geometry().center().x() - window.width() / 2) <= 1);
    // The button ends in the lowest quarter: at a height of 393 its bottom edge has to lie below
    // 294.
    QVERIFY(close->geometry().bottom() > window.height() * 3 / 4);
}

void TestInstructionsWindow::rulesAreReadable_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    // False sets the palette before the window is built, so its constructor meets the colours;
    // true sets it afterwards, so the window has to react to the change.
    QTest::addColumn<bool>("whileOpen");

    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black) << false;
    QTest::newRow("Fusion light") << QColor(239, 239, 239) << QColor(Qt::black) << false;
    QTest::newRow("light grey") << QColor(224, 224, 224) << QColor(Qt::black) << true;
    QTest::newRow("Fusion dark") << QColor(53, 53, 53) << QColor(Qt::white) << false;
    QTest::newRow("dark, while open") << QColor(53, 53, 53) << QColor(Qt::white) << true;
    QTest::newRow("black") << QColor(Qt::black) << QColor(220, 220, 220) << false;
}

void TestInstructionsWindow::rulesAreReadable()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, whileOpen);
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    const QPalette before = QApplication::palette();
    if (!whileOpen)
        QApplication::setPalette(palette);
    InstructionsWindow instructions;
    if (whileOpen)
        QApplication::setPalette(palette);
    // Lets palette changes that are still queued reach the labels before their colours are read.
    QCoreApplication::processEvents();

    for (const QString& name : kRules) {
        const QColor colour =
            instructions.findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
        const double ratio = contrast(colour, window);
        // 4.5 to 1 is the least contrast that WCAG level AA asks of text in normal size.
        QVERIFY2(ratio >= 4.5, qPrintable(name + u": "_s + QString::number(ratio)));
        // Still the green of the design, as dark or as light as it must be.
        QVERIFY2(colour.green() > colour.red() && colour.green() > colour.blue(),
                 qPrintable(colour.name()));
    }
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
}

QTEST_MAIN(TestInstructionsWindow)
#include "tst_instructionswindow.moc"
