/*
 * Drives the main window with simulated mouse and keyboard input and checks its look, focus order,
 * accessibility, colours and what its buttons do. A WindowFixture supplies the window together
 * with an application folder, a runner and a desktop that records messages, opened folders and
 * dialogs instead of showing them. Widgets are looked up by object name through control(), so the
 * names in the tables are part of what is tested. The palette belongs to the whole application, so
 * tests that change it save the old one first and set it again at the end.
 */
#include "ui/applicationidentity.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>

using namespace corvane;
using namespace corvane::test;
using namespace Qt::StringLiterals;
using Icon = DesktopServices::Icon;

namespace {

// QStyleFactory hands the new style to the caller, so it is deleted here. The palette is returned
// by value and outlives it.
QPalette fusionPalette()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    return fusion->standardPalette();
}

// Starts from the Fusion palette and replaces the three background roles with one colour and the
// three text roles with another; the remaining roles keep Fusion's values. It takes any pair of
// colours, and the credit line test passes it a light one as well.
QPalette darkPalette(const QColor& window, const QColor& text)
{
    QPalette palette = fusionPalette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, window);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    return palette;
}

// The order matters: linksAreAccessibleAsLinks pairs these names by index with its list of texts.
const QStringList kLinks = {u"Label16"_s, u"Label3"_s, u"Label13"_s};

// Reads the visible text whatever the widget's type. A plain text box and a group box have no
// "text" property, so they are asked directly; labels, line edits, buttons and check boxes share
// it.
QString textOf(const QWidget* widget)
{
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(widget))
        return box->toPlainText();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return group->title();
    return widget->property("text").toString();
}

} // namespace

// Has no fields: a slot that needs a window builds its own fixture, so recorded messages, opened
// folders and drawn prefixes start afresh for each table row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void freshWindowFrame();
    void applicationIsNamedAsInstalled();
    void windowKeepsTheApplicationFont();
    void initialInputs_data();
    void initialInputs();
    void captions_data();
    void captions();
    void holderLiesOutsideTheWindow();
    void prefixIsShownAndCanBeCopied();
    void everyControlHasAnAccessibleName();
    void tabVisitsEveryControlInOrder();
    void requestComesFromTheInputs();
    void buttonIconIsChosenInADialog();
    void bannerChangeTicksBranding_data();
    void bannerChangeTicksBranding();
    void linksShowTheirMessage_data();
    void linksShowTheirMessage();
    void linksOpenFromTheKeyboard_data();
    void linksOpenFromTheKeyboard();
    void helpLinkOpensTheInstructionsFromTheKeyboard();
    void focusedLinkLooksFocused();
    void linksAreAccessibleAsLinks();
    void darkPaletteKeepsTextReadable_data();
    void darkPaletteKeepsTextReadable();
    void lightPaletteKeepsTheDesignedColours();
    void creditLineIsReadable_data();
    void creditLineIsReadable();
    void addImagesCreatesTheWorkFolderOnce();
    void addImagesFailureKeepsTheWindow_data();
    void addImagesFailureKeepsTheWindow();
    void folderThatDoesNotOpenIsNamedInFull();
    void prefixButtonDrawsOnlyForAnEmptyWorkFolder();
    void incompleteRequestIsRefused_data();
    void incompleteRequestIsRefused();
    void generateBeforeAddImagesSaysWhatToDo_data();
    void generateBeforeAddImagesSaysWhatToDo();
};

void TestMainWindow::freshWindowFrame()
{
    // As main() does before it builds the window, whose icon is the application's.
    IdentifyApplication();
    SetApplicationIconOnceDrawn();
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    QCOMPARE(f.window.windowTitle(), QStringLiteral("Corvane"));
    QCOMPARE(f.window.size(), QSize(509, 582));
    // Equal limits make the size fixed, so the user cannot resize the window.
    QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
    const Qt::WindowFlags flags = f.window.windowFlags();
    // This hint switches off the default set of title bar buttons, so those wanted are named one
    // by one: close is there, minimize and maximize are not.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    const QPoint screenCentre = f.window.screen()->availableGeometry().center();
    // The frame, whose size is known only once shown, may shift it a little.
    QVERIFY((f.window.geometry().center() - screenCentre).manhattanLength() <= 8);
    QVERIFY(control(f.window, QStringLiteral("frBranding"))->isEnabled());
    // The icon, every size of it, follows the window's first paint.
    QTRY_VERIFY(f.window.windowIcon().availableSizes().contains(QSize(256, 256)));

    // The texts must fit the fixed client area whatever fonts the system has.
    for (const QWidget* child : f.window.findChildren<QWidget*>()) {
        // Just direct children are compared, because their geometry is in the window's own
        // coordinates; deeper ones are placed relative to their parent. Frame1 is exempt from
        // lying inside the window.
        if (child->parentWidget() == &f.window && child->objectName() != u"Frame1")
            QVERIFY2(f.window.rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
}

void TestMainWindow::applicationIsNamedAsInstalled()
{
    IdentifyApplication();
    QCOMPARE(QGuiApplication::desktopFileName(), u"org.corvane.Corvane"_s);
    QCOMPARE(QCoreApplication::applicationName(), u"corvane"_s);
    // No display name of its own: X11 and Wayland would append it to every
    // dialog's title ("Tip — Corvane"), and the titles are the program's texts.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // Asked for directly, the icon has its large size at once, with no window shown. The window in
    // freshWindowFrame gets it after its first paint.
    QVERIFY(ApplicationIcon().availableSizes().contains(QSize(256, 256)));
}

// The window is built with its own font as the default one; the dialogs and
// message boxes made later still get the system's.
void TestMainWindow::windowKeepsTheApplicationFont()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(QApplication::font(), QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The boxes must follow the window's font although the application's font, checked above, is
    // still that of the system.
    for (const QLineEdit* box : f.window.findChildren<QLineEdit*>())
        QVERIFY2(box->font() == f.window.font(), qPrintable(box->objectName()));
}

void TestMainWindow::initialInputs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    // The start of an address, shown as a hint in four boxes. It is real text in the box, so it
    // counts as content until the user changes it.
    const QString url = QStringLiteral("http://www.");
    QTest::newRow("name") << u"txtPlugin_Name"_s << QString() << u"Enter the name of the plugin."_s;
    // An empty last column states that the box has no tool tip, which is checked like any other
    // value.
    QTest::newRow("version") << u"txtPlugin_Version"_s << u"1.0"_s << QString();
    QTest::newRow("uri") << u"txtPlugin_Uri"_s << url << u"Enter the url of the plugin."_s;
    QTest::newRow("license") << u"txtPlugin_License"_s << u"GPL"_s
                             << u"Enter the license type that you will use (GPL etc). For more "
                                u"details, google \"WordPress Licenses\"."_s;
    QTest::newRow("description") << u"txtPlugin_Description"_s << QString()
                                 << u"Enter a quick description of what the plugin does."_s;
    QTest::newRow("author") << u"txtPlugin_Author"_s << QString()
                            << u"Enter your name or brand here."_s;
    QTest::newRow("author url") << u"txtPlugin_AuthorUrl"_s << url << QString();
    QTest::newRow("banner url") << u"txtBanner_url"_s << url << QString();
    QTest::newRow("link to") << u"txtBanner_linkto"_s << url << QString();
}

void TestMainWindow::initialInputs()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    WindowFixture<> f;

    const QWidget* box = control(f.window, name);
    QVERIFY(box);
    QCOMPARE(textOf(box), text);
    QCOMPARE(box->toolTip(), toolTip);
    // Repeated for each row, because a fresh window must have both boxes unticked whichever field
    // is looked at.
    QVERIFY(!control<QCheckBox>(f.window, QStringLiteral("chkAddBranding"))->isChecked());
    QVERIFY(!control<QCheckBox>(f.window, QStringLiteral("chkDirectoryNames"))->isChecked());
    QVERIFY(!f.window.request().directoryNames);
}

void TestMainWindow::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Sizes are fractions such as 8.25, so they are read with pointSizeF(); the whole-number
    // pointSize() could not tell 8.25 from 8.
    QTest::addColumn<qreal>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<QColor>("colour");

    const QColor blue(0, 0, 255);
    const QColor white(255, 255, 255);
    const QColor darkGrey(64, 64, 64);
    // A default QColor is invalid and stands for "not checked": the test compares colours just
    // when isValid() is true. Those rows take their colour from the palette in use.
    const QColor any;
    QTest::newRow("title") << u"Label14"_s << u"Corvane"_s << 14.25 << true << false << white;
    QTest::newRow("tag line") << u"Label15"_s << u"Create Your Own WP Plugins In Minutes."_s
                              << 11.25 << false << false << white;
    QTest::newRow("step 1") << u"Label1_0"_s << u"Step 1: Enter Plugin Info"_s << 8.25 << true
                            << false << any;
    QTest::newRow("overview link")
        << u"Label16"_s << u"Quick Overview"_s << 8.25 << true << true << blue;
    QTest::newRow("name label") << u"Label2"_s << u"Plugin Name"_s << 8.25 << false << false << any;
    QTest::newRow("version label")
        << u"Label6"_s << u"Version Number:"_s << 8.25 << false << false << any;
    QTest::newRow("uri label") << u"Label4"_s << u"Plugin URI:"_s << 8.25 << false << false << any;
    QTest::newRow("license label") << u"Label9"_s << u"License:"_s << 8.25 << false << false << any;
    QTest::newRow("description label")
        << u"Label5"_s << u"Description:"_s << 8.25 << false << false << any;
    QTest::newRow("author label") << u"Label7"_s << u"Author:"_s << 8.25 << false << false << any;
    QTest::newRow("author url label")
        << u"Label8"_s << u"Author Url:"_s << 8.25 << false << false << any;
    QTest::newRow("step 2") << u"Label1_2"_s
                            << u"Step 2 (Functionality): Include Images Inside  Your Plugin"_s
                            << 8.25 << true << false << any;
    QTest::newRow("help link") << u"Label3"_s << u"Help"_s << 8.25 << false << true << blue;
    QTest::newRow("add images")
        << u"cmdOpenImagesFolder"_s
        << u"Add Images  (Click To Open The Images Folder For This Plugin)"_s << 8.25 << false
        << false << any;
    QTest::newRow("image note")
        << u"Label1_5"_s
        << u"Your users will be able to add these images to their WordPress Pages / Posts "
           u"through an icon that will appear under the TinyMCE content editor (WordPress Admin "
           u"Area)."_s
        << 8.25 << false << false << darkGrey;
    QTest::newRow("step 3") << u"Label1_4"_s
                            << u"Step 3: Add Your Brand To the WordPress Admin Area (Optional)"_s
                            << 8.25 << true << false << any;
    // The blanks at the end belong to the caption, as does the doubled one in the step 2 text. The
    // comparison is exact, so tidying them up fails the test.
    QTest::newRow("frame") << u"frBranding"_s << u"Branding  "_s << 8.25 << false << false << any;
    QTest::newRow("check box") << u"chkAddBranding"_s << u"Enable Branding ."_s << 8.25 << false
                               << false << any;
    QTest::newRow("directory names")
        << u"chkDirectoryNames"_s << u"Name files for the WordPress.org directory"_s << 8.25
        << false << false << any;
    QTest::newRow("suggestions link")
        << u"Label13"_s << u"Suggestions"_s << 8.25 << false << true << blue;
    QTest::newRow("banner label") << u"Label10"_s << u"Banner Url:"_s << 8.25 << false << false
                                  << any;
    QTest::newRow("link label") << u"Label12"_s << u"Link To:"_s << 8.25 << false << false << any;
    QTest::newRow("step 4") << u"Label1_1"_s << u"Step 4: Generate Plugin"_s << 8.25 << true
                            << false << any;
    QTest::newRow("generate") << u"vbtnGenerate"_s << u"Generate Plugin"_s << 8.25 << false << false
                              << any;
}

void TestMainWindow::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(qreal, pointSize);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QFETCH(QColor, colour);
    WindowFixture<> f;

    const QWidget* widget = control(f.window, name);
    QVERIFY(widget);
    QCOMPARE(textOf(widget), text);
    QCOMPARE(widget->font().pointSizeF(), pointSize);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(widget->font().underline(), underline);
    if (colour.isValid())
        QCOMPARE(widget->palette().color(QPalette::WindowText), colour);
}

// The prefix button exists and has its caption, but lies where the user cannot see it.
void TestMainWindow::holderLiesOutsideTheWindow()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    const auto* button = control<QPushButton>(f.window, QStringLiteral("cmdPluginPrefix"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Plugin Prefix"));
    // Mapped from the button's own corner to the window, which is right however deeply the button
    // is nested; its geometry() would be relative to its parent.
    const QRect placed(button->mapTo(&f.window, QPoint()), button->size());
    QVERIFY(!placed.intersects(f.window.rect()));
    // Out of the focus order, as Tab would otherwise lead to a button outside the visible area.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QVERIFY(!control<QLabel>(f.window, QStringLiteral("Label17"))->text().isEmpty());
}

void TestMainWindow::prefixIsShownAndCanBeCopied()
{
    WindowFixture<> f;
    f.window.show();
    // Waits until the window is active, not merely exposed, because keyboard focus and the copy
    // shortcut depend on it.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto* box = control<QLineEdit>(f.window, u"txtPlugin_Prefix"_s);
    QVERIFY(box);
    QCOMPARE(box->text(), kFirstPrefix);
    QVERIFY(box->isVisible());
    QVERIFY(f.window.rect().contains(QRect(box->mapTo(&f.window, QPoint()), box->size())));
    QCOMPARE(control<QLabel>(f.window, u"Label18"_s)->text(), u"Prefix:"_s);

    box->setFocus(Qt::TabFocusReason);
    // Focus by Tab selects the whole text, so in an editable box X would replace the prefix and
    // Backspace would then empty the box. The unchanged text shows that neither key had an effect.
    QTest::keyClick(box, Qt::Key_X);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), kFirstPrefix);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    // The clipboard must work although the box refuses typing: copying is why the prefix stands in
    // a line edit and not in a label.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), kFirstPrefix);
    QCOMPARE(f.window.request().prefix, kFirstPrefix);
}

void TestMainWindow::everyControlHasAnAccessibleName()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    for (QWidget* widget : f.window.findChildren<QWidget*>()) {
        // Widgets that take focus are checked, and labels in any case. Pure containers are
        // skipped, since a screen reader user does not land on them.
        const bool takesInput = widget->focusPolicy() != Qt::NoFocus;
        if (!takesInput && !qobject_cast<QLabel*>(widget))
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(widget->objectName()));
    }
}

// Walks once round the whole chain. It starts on the name box, and the list ends with that same
// box, so a control too many or too few shifts the names and fails the comparison.
void TestMainWindow::tabVisitsEveryControlInOrder()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtPlugin_Name"));

    // As the controls stand on screen, row by row, from the left.
    const QStringList order = {u"txtPlugin_Version"_s,
                               u"txtPlugin_Uri"_s,
                               u"txtPlugin_License"_s,
                               u"txtPlugin_Description"_s,
                               u"txtPlugin_Author"_s,
                               u"txtPlugin_AuthorUrl"_s,
                               u"txtPlugin_Prefix"_s,
                               u"cmdOpenEarlierPlugin"_s,
                               u"Label3"_s,
                               u"cmdOpenImagesFolder"_s,
                               u"cmdChooseImageFolders"_s,
                               u"cmdButtonIcon"_s,
                               u"chkDirectoryNames"_s,
                               u"chkAddBranding"_s,
                               u"Label13"_s,
                               u"txtBanner_url"_s,
                               u"txtBanner_linkto"_s,
                               u"vbtnGenerate"_s,
                               u"Label16"_s,
                               u"txtPlugin_Name"_s};
    QPoint previous = QApplication::focusWidget()->mapTo(&f.window, QPoint());
    for (const QString& next : order) {
        // Sent to whichever widget has the focus now, as a real key press would be, not to a
        // widget fixed in advance.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QCOMPARE(focused->objectName(), next);
        // Every stop is seen, and lies below or right of the last, but for
        // the wrap from the last control to the first.
        const QRect placed(focused->mapTo(&f.window, QPoint()), focused->size());
        QVERIFY2(focused->isVisible() && f.window.rect().contains(placed), qPrintable(next));
        // Label16 is the step where the chain wraps from the Generate button back up, so its
        // position is not compared. For the others 4 pixels of slack allow tops that differ a
        // little within a row: after a top of 100, 97 passes, while 90 passes just if the control
        // stands further right.
        if (next != u"Label16")
            QVERIFY2(placed.top() >= previous.y() - 4 || placed.left() > previous.x(),
                     qPrintable(next));
        previous = placed.topLeft();
    }
    // Tab leaves the description box instead of typing into it.
    QCOMPARE(
        control<QPlainTextEdit>(f.window, QStringLiteral("txtPlugin_Description"))->toPlainText(),
        QString());
}

void TestMainWindow::requestComesFromTheInputs()
{
    WindowFixture<> f;
    // The blanks around the name come back unchanged below: request() hands over the raw text and
    // leaves any trimming to others.
    QTest::keyClicks(control(f.window, u"txtPlugin_Name"_s), u" My Plugin "_s);
    // Boxes with an initial text are retyped so that it does not stay in front of the new one; the
    // empty ones are simply typed into.
    retype(control(f.window, u"txtPlugin_Version"_s), u"2.5"_s);
    retype(control(f.window, u"txtPlugin_Uri"_s), u"https://example.org/p"_s);
    retype(control(f.window, u"txtPlugin_License"_s), u"MIT"_s);
    QWidget* description = control(f.window, u"txtPlugin_Description"_s);
    QTest::keyClicks(description, u"first"_s);
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, u"second"_s);
    // Shift and Return put a line separator inside the paragraph instead of starting a new one.
    // Both kinds must come out as CR LF, as the description expected below shows.
    QTest::keyClick(description, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(description, u"third"_s);
    QTest::keyClicks(control(f.window, u"txtPlugin_Author"_s), u"Ann"_s);
    retype(control(f.window, u"txtPlugin_AuthorUrl"_s), u"https://ann.example"_s);
    retype(control(f.window, u"txtBanner_url"_s), u"https://b.example/banner.png"_s);
    retype(control(f.window, u"txtBanner_linkto"_s), u"https://b.example/"_s);

    const PluginRequest request = f.window.request();
    QCOMPARE(request.name, u" My Plugin "_s);
    QCOMPARE(request.version, u"2.5"_s);
    QCOMPARE(request.uri, u"https://example.org/p"_s);
    QCOMPARE(request.license, u"MIT"_s);
    QCOMPARE(request.description, u"first\r\nsecond\r\nthird"_s);
    QCOMPARE(request.author, u"Ann"_s);
    QCOMPARE(request.authorUrl, u"https://ann.example"_s);
    QCOMPARE(request.bannerUrl, u"https://b.example/banner.png"_s);
    QCOMPARE(request.bannerLinkTo, u"https://b.example/"_s);
    QCOMPARE(request.prefix, kFirstPrefix);
    // The check box was not clicked: typing into the banner boxes has ticked it.
    QVERIFY(request.addBranding);
    // An empty path stands for "no icon chosen", the case in which the icon is drawn from the
    // first image.
    QVERIFY(request.iconFile.isEmpty());
}

// The icon of the plugin's buttons: drawn from the first image until the user
// chooses one; a cancelled dialog keeps what was chosen before.
void TestMainWindow::buttonIconIsChosenInADialog()
{
    WindowFixture<> f;
    auto* label = control<QLabel>(f.window, u"lblButtonIcon"_s);
    QCOMPARE(label->text(), u"Drawn from the plugin's first image"_s);
    // What the recording desktop gives back as the user's choice in the image dialog. Cleared
    // further down, it plays a cancelled dialog.
    f.desktop.chosenImage = u"/home/ann/art/star button.png"_s;
    QTest::mouseClick(control(f.window, u"cmdButtonIcon"_s), Qt::LeftButton);
    QCOMPARE(f.desktop.imageDialogs, 1);
    // The label shows the bare file name, while the request keeps the full path that is needed to
    // read the file.
    QCOMPARE(label->text(), u"star button.png"_s);
    QCOMPARE(f.window.request().iconFile, u"/home/ann/art/star button.png"_s);
    f.desktop.chosenImage.clear();
    // The second round uses the keyboard, so both ways of pressing the button are covered.
    QTest::keyClick(control(f.window, u"cmdButtonIcon"_s), Qt::Key_Space);
    QCOMPARE(f.desktop.imageDialogs, 2);
    QCOMPARE(f.window.request().iconFile, u"/home/ann/art/star button.png"_s);
}

void TestMainWindow::bannerChangeTicksBranding_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("banner url") << u"txtBanner_url"_s;
    QTest::newRow("link to") << u"txtBanner_linkto"_s;
}

void TestMainWindow::bannerChangeTicksBranding()
{
    QFETCH(QString, box);
    WindowFixture<> f;
    auto* banner = control<QLineEdit>(f.window, box);
    auto* branding = control<QCheckBox>(f.window, u"chkAddBranding"_s);

    // A single character typed behind the hint is enough to tick the box.
    QTest::keyClick(banner, Qt::Key_X);
    QVERIFY(branding->isChecked());
    QTest::keyClick(banner, Qt::Key_Backspace);
    QCOMPARE(banner->text(), u"http://www."_s);
    // Taking the change back restores the hint but not the tick: an edit sets it, and no edit
    // clears it.
    QVERIFY(branding->isChecked());

    QTest::keyClick(branding, Qt::Key_Space);
    QVERIFY(!branding->isChecked());
    // Once unticked by hand, the box must stay so while other fields are filled in; just the
    // banner boxes may tick it.
    QTest::keyClicks(control(f.window, u"txtPlugin_Name"_s), u"Badges"_s);
    QVERIFY(!branding->isChecked());

    QTest::keyClick(banner, Qt::Key_Backspace);
    QVERIFY(branding->isChecked());
}

void TestMainWindow::linksShowTheirMessage_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("suggestions")
        << u"Label13"_s << u"Tip"_s
        << u"Is recommended to use this feature if you are developing for clients and want to "
           u"brand yourself. Otherwise (general public), it is recommended to use a small banner "
           u"to not be so intrusive. You can link the banner to any url (your own site, "
           u"affiliate url etc)."_s;
    QTest::newRow("quick overview")
        << u"Label16"_s << u"Quick Overview"_s
        << u"The Software Helps You to Easily Create Functional WordPress Plugins that you can "
           u"sell, use as a Bonus for other products as lead magnets etc. These plugins include "
           u"images of your choice that your users can easily insert inside their WordPress "
           u"Pages (or Posts) through their WordPress Panel. People usually need lots of "
           u"graphics for their projects (bullets, badges, dividers, buy now buttons, royalty "
           u"free images etc), so the opportunities are endless."_s;
}

void TestMainWindow::linksShowTheirMessage()
{
    QFETCH(QString, link);
    QFETCH(QString, title);
    QFETCH(QString, text);
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    QTest::mouseClick(control(f.window, link), Qt::LeftButton);
    // The recording desktop notes the message and returns at once, so no box opens and no timer is
    // needed to close one.
    QCOMPARE(f.desktop.messages.size(), 1);
    QCOMPARE(f.desktop.messages[0].title, title);
    QCOMPARE(f.desktop.messages[0].text, text);
    QCOMPARE(f.desktop.messages[0].icon, Icon::Information);
}

void TestMainWindow::linksOpenFromTheKeyboard_data()
{
    QTest::addColumn<QString>("link");
    // The key is kept as an int in the table and turned back into a Qt::Key when it is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");

    QTest::newRow("quick overview, Enter")
        << u"Label16"_s << int(Qt::Key_Return) << u"Quick Overview"_s;
    QTest::newRow("quick overview, Space")
        << u"Label16"_s << int(Qt::Key_Space) << u"Quick Overview"_s;
    QTest::newRow("suggestions, Enter") << u"Label13"_s << int(Qt::Key_Return) << u"Tip"_s;
    QTest::newRow("suggestions, Space") << u"Label13"_s << int(Qt::Key_Space) << u"Tip"_s;
}

void TestMainWindow::linksOpenFromTheKeyboard()
{
    QFETCH(QString, link);
    QFETCH(int, key);
    QFETCH(QString, title);
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    // Starts just before the first of the two links in the tab order, so that the link is reached
    // by Tab, as a keyboard user would, and not by setting the focus on it.
    control(f.window, u"chkAddBranding"_s)->setFocus();
    while (QApplication::focusWidget()->objectName() != link) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Stops the loop. The name box follows Label16 in the tab order, so arriving there means
        // that the link was passed over and would not be met before another full round.
        QVERIFY(QApplication::focusWidget()->objectName() != u"txtPlugin_Name");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

    QCOMPARE(f.desktop.messages.size(), 1);
    QCOMPARE(f.desktop.messages[0].title, title);
    QCOMPARE(f.desktop.messages[0].icon, Icon::Information);
}

void TestMainWindow::helpLinkOpensTheInstructionsFromTheKeyboard()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QWidget* help = control(f.window, u"Label3"_s);
    help->setFocus(Qt::TabFocusReason);

    QString shown;
    // The instructions open as a real modal window, even with the recording desktop. The timer
    // notes its name and closes it from inside its loop; otherwise the key press below would not
    // return.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    // Key_Enter is the key on the number pad; the tests of the other links send Key_Return.
    QTest::keyClick(help, Qt::Key_Enter);

    QCOMPARE(shown, u"frmInstructions"_s);
    QVERIFY(f.desktop.messages.isEmpty());
}

void TestMainWindow::focusedLinkLooksFocused()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Pictures taken while the focus is elsewhere, kept in the order of kLinks so that the loop
    // below can compare them by index.
    QList<QImage> unfocused;
    for (const QString& name : kLinks)
        unfocused.append(control(f.window, name)->grab().toImage());

    for (qsizetype i = 0; i < kLinks.size(); ++i) {
        QWidget* link = control(f.window, kLinks[i]);
        // Focus goes to the neighbour first and then on by a real Tab press, so the link gets it
        // for the reason a keyboard user gives, which a style may use to decide whether to draw a
        // focus mark.
        link->previousInFocusChain()->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(link->hasFocus());
        QVERIFY2(link->grab().toImage() != unfocused[i], qPrintable(kLinks[i]));
    }
}

void TestMainWindow::linksAreAccessibleAsLinks()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QStringList texts = {u"Quick Overview"_s, u"Help"_s, u"Suggestions"_s};

    for (qsizetype i = 0; i < kLinks.size(); ++i) {
        QAccessibleInterface* link =
            QAccessible::queryAccessibleInterface(control(f.window, kLinks[i]));
        QVERIFY(link);
        // The links are found as labels, whose usual role is static text; a screen reader would
        // then not announce that they can be pressed.
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), texts[i]);
        QVERIFY(link->state().focusable);
        QVERIFY(link->actionInterface());
        // The press action is what assistive software calls in place of a mouse click, so being
        // listed is not enough; it is carried out below.
        QVERIFY(link->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }
    QAccessibleInterface* overview =
        QAccessible::queryAccessibleInterface(control(f.window, u"Label16"_s));
    // Runs the action with neither mouse nor key, and it has to lead to the same message as a
    // click.
    overview->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.desktop.messages.size(), 1);
    QCOMPARE(f.desktop.messages[0].title, u"Quick Overview"_s);
}

void TestMainWindow::darkPaletteKeepsTextReadable_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    // Where and when the palette is set: "window" on the shown window, "start" on the application
    // before the window is built, "open" on the application while the window is showing.
    QTest::addColumn<QString>("setOn");

    const QColor fusionDark(53, 53, 53);
    QTest::newRow("Fusion dark, window") << fusionDark << QColor(Qt::white) << u"window"_s;
    QTest::newRow("Fusion dark, application at start")
        << fusionDark << QColor(Qt::white) << u"start"_s;
    QTest::newRow("Fusion dark, application while open")
        << fusionDark << QColor(Qt::white) << u"open"_s;
    QTest::newRow("black") << QColor(Qt::black) << QColor(220, 220, 220) << u"window"_s;
    QTest::newRow("dark blue") << QColor(20, 24, 60) << QColor(230, 230, 230) << u"start"_s;
    // A hard case: by the WCAG formula even white on this grey reaches just about 6.9 to 1, so the
    // blue has to be lightened a good deal to get to 4.5 without losing its hue.
    QTest::newRow("mid grey") << QColor(90, 90, 90) << QColor(Qt::white) << u"window"_s;
}

void TestMainWindow::darkPaletteKeepsTextReadable()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QString, setOn);
    const QPalette dark = darkPalette(window, text);
    const QPalette before = QApplication::palette();
    // A dark desktop theme is the application's palette from the start, or
    // becomes it when the user switches themes.
    if (setOn == u"start")
        QApplication::setPalette(dark);
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    if (setOn == u"window")
        f.window.setPalette(dark);
    if (setOn == u"open")
        QApplication::setPalette(dark);
    // Looks the widget up and reads its palette anew at each call, so the wait below sees a colour
    // that changes meanwhile.
    const auto colourOf = [&f](const QString& name) {
        return control(f.window, name)->palette().color(QPalette::WindowText);
    };
    // A palette change may reach the labels through queued events, so the check is repeated while
    // events are processed instead of being made once.
    QTRY_VERIFY(contrast(colourOf(u"Label16"_s), window) >= 4.5);

    // Label1_5 is the note in dark grey, the other designed colour that would be lost on a dark
    // background.
    for (const QString& name : kLinks + QStringList{u"Label1_5"_s}) {
        const double ratio = contrast(colourOf(name), window);
        QVERIFY2(ratio >= 4.5, qPrintable(name + u": "_s + QString::number(ratio)));
    }
    // A link stays blue rather than turning grey.
    const QColor link = colourOf(u"Label16"_s);
    QVERIFY(link.blue() > link.red() && link.blue() > link.green());
    QApplication::setPalette(before);
    QCoreApplication::processEvents();
}

void TestMainWindow::lightPaletteKeepsTheDesignedColours()
{
    const QPalette before = QApplication::palette();
    // Fixed to Fusion's palette, so the result does not depend on the theme of the machine that
    // runs the test.
    QApplication::setPalette(fusionPalette());
    WindowFixture<> f;
    for (const QString& name : kLinks)
        QCOMPARE(control(f.window, name)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(control(f.window, u"Label1_5"_s)->palette().color(QPalette::WindowText),
             QColor(64, 64, 64));

    // Back from a dark palette to a light one, the designed colours return.
    f.window.setPalette(darkPalette(QColor(53, 53, 53), QColor(Qt::white)));
    // The colour has to be worked out from the designed one each time. Adapting the current colour
    // instead would leave the lighter blue of the dark palette in place here.
    f.window.setPalette(fusionPalette());
    QCOMPARE(control(f.window, u"Label3"_s)->palette().color(QPalette::WindowText),
             QColor(0, 0, 255));
    QApplication::setPalette(before);
}

void TestMainWindow::creditLineIsReadable_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light") << QColor(239, 239, 239) << QColor(Qt::black);
    QTest::newRow("dark") << QColor(53, 53, 53) << QColor(Qt::white);
}

void TestMainWindow::creditLineIsReadable()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(darkPalette(window, text));
    WindowFixture<> f;
    const QWidget* banner = control(f.window, u"Picture1"_s);
    const QColor credit = control(f.window, u"Label17"_s)->palette().color(QPalette::WindowText);
    // Measured against the banner the credit line stands on, whose background may differ from that
    // of the window.
    const double ratio = contrast(credit, banner->palette().color(QPalette::Window));
    // Put back before the checks, because a failing check returns at once and would leave the
    // palette to the tests that follow.
    QApplication::setPalette(before);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    // A grey still, below the white of the title.
    QVERIFY(credit.red() == credit.green() && credit.green() == credit.blue());
    // Pure white would pass the contrast check too, but then the credit line would look as
    // prominent as the title.
    QVERIFY(credit.red() < 255);
}

void TestMainWindow::addImagesCreatesTheWorkFolderOnce()
{
    WindowFixture<> f;
    const QString workFolder = f.app.workFolder(kFirstPrefix);
    QWidget* addImages = control(f.window, u"cmdOpenImagesFolder"_s);
    // Building the window must not make the folder; it comes with the first press of Add Images.
    QVERIFY(!QFileInfo::exists(workFolder));

    QTest::mouseClick(addImages, Qt::LeftButton);
    QVERIFY(QFileInfo(workFolder).isDir());
    QCOMPARE(f.desktop.openedFolders, QStringList{workFolder});

    // Stands for an image the user has added. The second press has to open the same folder again
    // without emptying or remaking it.
    test::writeFile(workFolder + u"/Badges/gold.png", "png");
    QTest::mouseClick(addImages, Qt::LeftButton);
    QCOMPARE(f.desktop.openedFolders, QStringList({workFolder, workFolder}));
    QVERIFY(QFileInfo::exists(workFolder + u"/Badges/gold.png"));
    QVERIFY(f.desktop.messages.isEmpty());
}

void TestMainWindow::addImagesFailureKeepsTheWindow_data()
{
    QTest::addColumn<bool>("removePluginFolder");
    QTest::addColumn<bool>("folderOpens");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("cause");

    // Not on Windows: the window watches plugin/, and a folder removed while a
    // program holds it open stays until it is let go (under Wine the removal
    // never completes, and Add Images makes the work folder inside it). A
    // Windows counterpart needs the window to let go of a watched folder that
    // is removed.
#ifndef Q_OS_WIN
    QTest::newRow("no plugin folder") << true << true << u"plugin"_s << u"does not exist"_s;
#endif
    // Here the work folder can be made but not shown, so the message has to name that folder and
    // blame the file browser.
    QTest::newRow("file browser fails")
        << false << false << u"plugin/"_s + kFirstPrefix << u"file browser"_s;
}

void TestMainWindow::addImagesFailureKeepsTheWindow()
{
    QFETCH(bool, removePluginFolder);
    QFETCH(bool, folderOpens);
    QFETCH(QString, named);
    QFETCH(QString, cause);
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Takes away the parent of the work folder after the window has been built, so the failure
    // arises at the click and not at the start.
    if (removePluginFolder)
        QVERIFY(QDir(f.app.path() + u"/plugin").removeRecursively());
    f.desktop.folderOpens = folderOpens;
    QTest::keyClicks(control(f.window, u"txtPlugin_Name"_s), u"Badges"_s);
    // Taken after typing the name, to show afterwards that a failure costs the user none of the
    // input.
    const PluginRequest before = f.window.request();

    QTest::mouseClick(control(f.window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);

    QCOMPARE(f.desktop.messages.size(), 1);
    const RecordingDesktop::Message& message = f.desktop.messages[0];
    QCOMPARE(message.title, u"Corvane"_s);
    QCOMPARE(message.icon, Icon::Warning);
    QVERIFY2(message.text.contains(QDir::toNativeSeparators(f.app.path() + u'/' + named)),
             qPrintable(message.text));
    QVERIFY2(message.text.contains(cause), qPrintable(message.text));
    // A failure here is reported and leaves the program running.
    QCOMPARE(f.desktop.quitCalls, 0);
    QVERIFY(f.window.isVisible());
    QVERIFY(sameRequest(f.window.request(), before));
    // With plugin/ gone, no work folder may appear, so the missing parent is not quietly made
    // again. In the other row the folder was made before the browser failed, and it stays.
    QCOMPARE(QFileInfo::exists(f.app.workFolder(kFirstPrefix)), !removePluginFolder);
}

void TestMainWindow::folderThatDoesNotOpenIsNamedInFull()
{
    WindowFixture<> f;
    f.desktop.folderOpens = false;

    QTest::mouseClick(control(f.window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);

    QCOMPARE(f.desktop.messages.size(), 1);
    // The path stands alone on the box's last line, to be selected and copied.
    const QString path = QDir::toNativeSeparators(f.app.workFolder(kFirstPrefix));
    QCOMPARE(f.desktop.messages[0].text.split(u'\n').last(), path);
    QVERIFY(QDir::isAbsolutePath(path));
    // The folder exists although it could not be shown, so the user can go to the path from the
    // message by hand.
    QVERIFY(QFileInfo(f.app.workFolder(kFirstPrefix)).isDir());
}

void TestMainWindow::prefixButtonDrawsOnlyForAnEmptyWorkFolder()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // The window draws its first prefix by itself, before the button has been used.
    QCOMPARE(f.window.currentPrefix(), kFirstPrefix);
    auto* prefixButton = control<QPushButton>(f.window, u"cmdPluginPrefix"_s);
    auto* prefixBox = control<QLineEdit>(f.window, u"txtPlugin_Prefix"_s);

    // An images folder made but still empty loses nothing.
    QTest::mouseClick(control(f.window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);
    // Called directly because the button lies outside the window, where a user's mouse cannot
    // reach it.
    prefixButton->click();

    QCOMPARE(f.desktop.messages.size(), 1);
    QCOMPARE(f.desktop.messages[0].title, u"Corvane"_s);
    // The message is the bare new prefix, with no words around it and no icon.
    QCOMPARE(f.desktop.messages[0].text, kSecondPrefix);
    QCOMPARE(f.desktop.messages[0].icon, Icon::None);
    QCOMPARE(f.window.currentPrefix(), kSecondPrefix);
    QCOMPARE(prefixBox->text(), kSecondPrefix);

    // Add Images must now use the new prefix. The list shows one folder for each prefix, in the
    // order opened.
    QTest::mouseClick(control(f.window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);
    QCOMPARE(f.desktop.openedFolders,
             QStringList({f.app.workFolder(kFirstPrefix), f.app.workFolder(kSecondPrefix)}));

    // Once it holds anything, even a hidden file, the plugin keeps its prefix.
    test::writeFile(f.app.workFolder(kSecondPrefix) + u"/.directory"_s, "x");
    // This press must draw nothing: a new prefix would leave the files behind in a folder that the
    // window no longer uses.
    prefixButton->click();
    QCOMPARE(f.desktop.messages.size(), 2);
    QVERIFY2(f.desktop.messages[1].text.contains(u"keeps its prefix " + kSecondPrefix),
             qPrintable(f.desktop.messages[1].text));
    QCOMPARE(f.window.currentPrefix(), kSecondPrefix);
    QCOMPARE(prefixBox->text(), kSecondPrefix);
}

void TestMainWindow::incompleteRequestIsRefused_data()
{
    // The field emptied, or a banner box given an address.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    const QString incomplete = u"Please complete all fields."_s;
    // An empty field name means that the form is left as it opens, with several boxes still blank.
    QTest::newRow("fresh window, several empty") << QString() << incomplete;
    QTest::newRow("name") << u"txtPlugin_Name"_s << incomplete;
    QTest::newRow("version") << u"txtPlugin_Version"_s << incomplete;
    QTest::newRow("description") << u"txtPlugin_Description"_s << incomplete;
    // Branding ticked by typing a banner address; the link is still the hint.
    QTest::newRow("banner link left at the hint")
        << u"txtBanner_url"_s
        << incomplete + u"\nThe banner's link is still \"http://www.\": give the address that "
                        u"the banner links to."_s;
}

void TestMainWindow::incompleteRequestIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, message);
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Makes the work folder first. Without it the message would also tell the user to press Add
    // Images, as the test after this one expects, and the exact comparison would fail.
    QTest::mouseClick(control(f.window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);
    if (field == u"txtBanner_url") {
        fillEveryField(f.window);
        // The other fields are complete, so the untouched link box is what is wrong. Typing the
        // address also ticks branding, which makes the link count.
        retype(control(f.window, field), u"https://b.test/banner.png"_s);
    } else if (!field.isEmpty()) {
        fillEveryField(f.window);
        // Emptying one field of a complete form shows that this field alone is enough for a
        // refusal.
        retype(control(f.window, field), QString());
    }
    const PluginRequest before = f.window.request();

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);

    QCOMPARE(f.desktop.messages.size(), 1);
    QCOMPARE(f.desktop.messages[0].title, u"Plugin"_s);
    QCOMPARE(f.desktop.messages[0].text, message);
    QCOMPARE(f.desktop.messages[0].icon, Icon::Information);
    QVERIFY(sameRequest(f.window.request(), before));
    // A refused attempt must not use up the prefix, since the work folder already carries it.
    QCOMPARE(f.window.currentPrefix(), kFirstPrefix);
    QVERIFY(f.runner.calls.isEmpty());
    // Neither a program was started nor a file written: the form is checked before any work
    // begins.
    QVERIFY(QDir(f.app.workFolder(kFirstPrefix)).isEmpty());
    QCOMPARE(f.desktop.quitCalls, 0);
    QVERIFY(f.window.isVisible());
}

void TestMainWindow::generateBeforeAddImagesSaysWhatToDo_data()
{
    QTest::addColumn<bool>("fieldsFilled");
    QTest::newRow("every field filled") << true;
    QTest::newRow("fresh window") << false;
}

void TestMainWindow::generateBeforeAddImagesSaysWhatToDo()
{
    QFETCH(bool, fieldsFilled);
    WindowFixture<> f;
    // The templates are put in place so that their absence cannot be the reason for the refusal.
    f.app.installShippedTemplates();
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    if (fieldsFilled)
        fillEveryField(f.window);

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);

    // One box, that says all there is to do.
    QCOMPARE(f.desktop.messages.size(), 1);
    const QString text = f.desktop.messages[0].text;
    QCOMPARE(f.desktop.messages[0].icon, Icon::Information);
    QVERIFY2(text.contains(u"Press \"Add Images\""_s), qPrintable(text));
    QVERIFY2(text.contains(u"one folder of images per group"_s), qPrintable(text));
    // With blank fields the message opens with that complaint and an empty line, then gives the
    // advice about images; with a full form the advice stands alone. Both come in one box, so the
    // user need not press Generate twice to learn of both.
    QCOMPARE(text.startsWith(u"Please complete all fields.\n\n"_s), !fieldsFilled);
    QVERIFY(!text.contains(u"Cannot"_s));
    QVERIFY(f.runner.calls.isEmpty());
    // Generate must not make the work folder itself; that is left to Add Images.
    QVERIFY(!QFileInfo::exists(f.app.workFolder(kFirstPrefix)));
    QCOMPARE(f.desktop.quitCalls, 0);
    // The button has to be usable again, so that the user can follow the advice and retry.
    QVERIFY(control(f.window, u"vbtnGenerate"_s)->isEnabled());
}

// Creates a full QApplication, which widgets need, and runs the slots in the order of their
// declaration.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
