/*
 * Drives a main window through opening a plugin that an earlier run generated, from the file
 * chooser or by a drop. Where a test needs such a plugin, makeVersionOne generates it inside the
 * fixture's own application folder. Opening may go on after the click or drop has returned, so the
 * tests poll the current prefix or the recorded messages before they compare the outcome.
 * RecordingDesktop answers the window's questions and choosers, so no dialog waits for a user.
 */
#include "generator/generation.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace corvane;
using namespace corvane::test;
using namespace Qt::StringLiterals;
using Icon = DesktopServices::Icon;

namespace {

constexpr int kRunTimeoutMs = 60000;
// Must differ from kFirstPrefix, the one a new window starts with: the change of prefix is how the
// tests see that the plugin was taken over.
const QString kPrefix = u"plugin_4711"_s;

// The fields not set here keep their defaults, and openedPluginFillsTheWindow expects two of them
// back: version 1.0 and the author's URL.
PluginRequest versionOne()
{
    PluginRequest request = DefaultPluginRequest();
    request.name = u"Star Stickers"_s;
    request.uri = u"https://example.org/stars"_s;
    request.description = u"Gold and silver stars"_s;
    request.author = u"Ann"_s;
    request.prefix = kPrefix;
    request.addBranding = true;
    request.bannerUrl = u"https://example.org/banner.png"_s;
    request.bannerLinkTo = u"https://example.org/"_s;
    // Its ZIP holds the files under other names; the window sees the
    // names as written all the same.
    request.directoryNames = true;
    return request;
}

// Version 1.0, made in the window's application folder; its ZIP's path.
QString makeVersionOne(const TempAppFolder& app)
{
    app.installShippedTemplates();
    QImage star(16, 16, QImage::Format_ARGB32);
    star.fill(Qt::yellow);
    // QImage::save makes no folders, so the group's folder has to be there first.
    QDir().mkpath(app.workFolder(kPrefix) + u"/Stars"_s);
    star.save(app.workFolder(kPrefix) + u"/Stars/gold.png"_s);
    SystemProcessRunner runner;
    return GeneratePlugin(versionOne(), AppFolders(app.path()), runner).archivePath;
}

// Sends the drag enter and, if that is accepted, the drop to the window's centre. sendEvent
// returns once the event is handled, so the data can live on the stack; true says that the drop
// was accepted, not that the plugin is open.
bool dropOnto(QWidget& window, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

// Tries the multi-line boxes first, then the line edits. The name must belong to one of the two,
// as the second lookup's pointer is used directly.
QString text(const QWidget& window, const QString& name)
{
    if (auto* box = control<QPlainTextEdit>(window, name))
        return box->toPlainText();
    return control<QLineEdit>(window, name)->text();
}

} // namespace

class TestWindowOpen : public QObject
{
    Q_OBJECT

private slots:
    void openedPluginFillsTheWindow_data();
    void openedPluginFillsTheWindow();
    void ctrlOOpensTheChooser();
    void foreignPluginIsRefused();
    void otherImagesAreLeftOnlyWhenTheUserSays_data();
    void otherImagesAreLeftOnlyWhenTheUserSays();
};

void TestWindowOpen::openedPluginFillsTheWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("ZIP chosen, work folder gone") << u"chooser"_s;
    QTest::newRow("ZIP dropped") << u"drop zip"_s;
    QTest::newRow("work folder dropped") << u"drop folder"_s;
}

void TestWindowOpen::openedPluginFillsTheWindow()
{
    QFETCH(QString, how);
    WindowFixture<SystemProcessRunner> f;
    const QString zip = makeVersionOne(f.app);
    QVERIFY(QFileInfo(zip).isFile());
    const QString work = f.app.workFolder(kPrefix);
    // In the ZIP rows the work folder goes away first, so the gold.png found there later can only
    // have come out of the ZIP. The folder row needs it as the thing to drop.
    if (how != u"drop folder")
        QVERIFY(QDir(work).removeRecursively());
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    if (how == u"chooser") {
        // The recording desktop's chooseFile takes its answers from this same list, so a file's
        // path goes in here too.
        f.desktop.foldersToChoose = {zip};
        QTest::mouseClick(control(f.window, u"cmdOpenEarlierPlugin"_s), Qt::LeftButton);
        QCOMPARE(f.desktop.fileFilters,
                 QStringList{u"Plugins made by Corvane (*.zip plugin.php)"_s});
    } else {
        QVERIFY(dropOnto(f.window, how == u"drop zip" ? zip : work));
    }

    // Only the prefix is waited for. The fields are compared right after it, so the window must
    // have filled them by the time the prefix changes.
    QTRY_COMPARE_WITH_TIMEOUT(f.window.currentPrefix(), kPrefix, kRunTimeoutMs);
    QCOMPARE(text(f.window, u"txtPlugin_Prefix"_s), kPrefix);
    QCOMPARE(text(f.window, u"txtPlugin_Name"_s), u"Star Stickers"_s);
    QCOMPARE(text(f.window, u"txtPlugin_Uri"_s), u"https://example.org/stars"_s);
    QCOMPARE(text(f.window, u"txtPlugin_Description"_s), u"Gold and silver stars"_s);
    QCOMPARE(text(f.window, u"txtPlugin_Version"_s), u"1.0"_s);
    QCOMPARE(text(f.window, u"txtPlugin_Author"_s), u"Ann"_s);
    QCOMPARE(text(f.window, u"txtPlugin_AuthorUrl"_s), u"http://www."_s);
    QCOMPARE(text(f.window, u"txtBanner_url"_s), u"https://example.org/banner.png"_s);
    QCOMPARE(text(f.window, u"txtBanner_linkto"_s), u"https://example.org/"_s);
    QVERIFY(control<QCheckBox>(f.window, u"chkAddBranding"_s)->isChecked());
    QVERIFY(control<QCheckBox>(f.window, u"chkDirectoryNames"_s)->isChecked());
    QVERIFY(f.window.request().directoryNames);
    QCOMPARE(control<QLabel>(f.window, u"lblButtonIcon"_s)->text(),
             u"Drawn from the plugin's first image"_s);
    QVERIFY(QFileInfo(work + u"/Stars/gold.png"_s).isFile());
    QTRY_COMPARE(control<QLabel>(f.window, u"lblPublishing"_s)->text(),
                 u"To publish: 1 group, 1 image: \"Stars\" (1)."_s);
    QVERIFY(f.desktop.messages.isEmpty());

    // The version is ready to be typed over; the next version replaces the ZIP.
    QTest::keyClicks(control(f.window, u"txtPlugin_Version"_s), u"1.1"_s);
    QCOMPARE(f.window.request().version, u"1.1"_s);
    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    QCOMPARE(f.desktop.messages[0].title, u"Plugin Created"_s);
    QVERIFY2(f.desktop.messages[0].text.contains(QDir::toNativeSeparators(zip)),
             qPrintable(f.desktop.messages[0].text));
    // The line end is part of the check: it keeps 1.10 from passing for 1.1, and a bare line feed
    // from passing for CR LF.
    QVERIFY(readFile(work + u"/plugin.php"_s).contains("Version: 1.1\r\n"));
}

void TestWindowOpen::ctrlOOpensTheChooser()
{
    WindowFixture<> f;
    f.window.show();
    // Exposed is not enough here: focusWidget() is null while no window of the application has the
    // focus.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.desktop.fileFilters.size(), 1);
    QCOMPARE(f.desktop.chooserStarts, QStringList{f.app.outputFolder()});
    // Nothing was queued to choose, so the chooser returned an empty path, as if cancelled, and
    // the window keeps its plugin.
    QCOMPARE(f.window.currentPrefix(), kFirstPrefix);
}

void TestWindowOpen::foreignPluginIsRefused()
{
    WindowFixture<SystemProcessRunner> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Filled before the drop, so that a refused plugin which overwrote one of these boxes would
    // show in sameRequest.
    fillEveryField(f.window);
    const PluginRequest before = f.window.request();
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(u"hello-dolly/plugin.php"_s),
              "<?php\n/*\nPlugin Name: Hello Dolly\n*/\nfunction hello_dolly() {}\n");

    QVERIFY(dropOnto(f.window, elsewhere.filePath(u"hello-dolly"_s)));

    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    QVERIFY2(f.desktop.messages[0].text.contains(u"is not a plugin that Corvane made"_s),
             qPrintable(f.desktop.messages[0].text));
    QVERIFY(sameRequest(f.window.request(), before));
    QVERIFY(QDir(f.app.path() + u"/plugin"_s).isEmpty());
}

void TestWindowOpen::otherImagesAreLeftOnlyWhenTheUserSays_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("open") << true;
    QTest::newRow("cancel") << false;
}

void TestWindowOpen::otherImagesAreLeftOnlyWhenTheUserSays()
{
    QFETCH(bool, answer);
    WindowFixture<SystemProcessRunner> f;
    const QString zip = makeVersionOne(f.app);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    writeFile(f.app.workFolder(kFirstPrefix) + u"/Badges/new.png"_s, "png");
    // Set before the drop, because the question comes while the drop is handled: the count below
    // is compared without waiting.
    f.desktop.answer = [answer](const RecordingDesktop::Question&) { return answer; };

    QVERIFY(dropOnto(f.window, zip));

    QCOMPARE(f.desktop.questions.size(), 1);
    QVERIFY2(f.desktop.questions[0].text.contains(kFirstPrefix),
             qPrintable(f.desktop.questions[0].text));
    QTRY_COMPARE_WITH_TIMEOUT(f.window.currentPrefix(), answer ? kPrefix : kFirstPrefix,
                              kRunTimeoutMs);
    // After a cancel the prefix is kFirstPrefix already, so the poll above passes at once. The
    // pause gives an opening that went ahead in spite of the answer time to show.
    QTest::qWait(50);
    QCOMPARE(f.window.currentPrefix(), answer ? kPrefix : kFirstPrefix);
    // Left where they were, either way.
    QVERIFY(QFileInfo::exists(f.app.workFolder(kFirstPrefix) + u"/Badges/new.png"_s));
}

QTEST_MAIN(TestWindowOpen)
#include "tst_windowopen.moc"
