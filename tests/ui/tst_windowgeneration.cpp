// Real clicks and keys go through the window system, where a modal window
// blocks them; the test sends its events the same way.
#define QTEST_QPA_MOUSE_HANDLING

#include "generator/pluginheader.h"
#include "windowfixture.h"
#include "workspace/workfolderlock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <atomic>
#include <optional>

using namespace corvane;
using namespace corvane::test;
using namespace Qt::StringLiterals;
using Icon = DesktopServices::Icon;

namespace {

// A run with the real archiver can take a while under the sanitizers.
constexpr int kRunTimeoutMs = 60000;

// Replaces PATH for the lifetime of the object.
class PathOverride
{
public:
    // The old PATH is read in the initialiser list, before the body overwrites it; the other way
    // round, the new value would be saved and put back.
    explicit PathOverride(const QString& path) : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", path.toLocal8Bit());
    }
    // Runs on every way out of the test function, also when a failed check returns early, so later
    // tests find the PATH they started with.
    ~PathOverride() { qputenv("PATH", m_saved); }
    // Not copyable, because a copy would write the saved PATH back at the end of its own lifetime,
    // while the first object still needs its override.
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    QByteArray m_saved;
};

// Holds a played archiver until the test lets it go; a test that fails first
// lets it go on its way out, so that the window's end does not wait for ever.
class ArchiverGate
{
public:
    ArchiverGate() = default;
    // Far more permits than a test has archiver runs, so that whatever still waits, or comes to
    // wait, gets through.
    ~ArchiverGate() { m_semaphore.release(1000); }
    ArchiverGate(const ArchiverGate&) = delete;
    ArchiverGate& operator=(const ArchiverGate&) = delete;

    // Lets one waiting run pass. The semaphore starts at zero and keeps its count, so a permit
    // given before the archiver reaches waitHere() is not lost.
    void letGo() { m_semaphore.release(); }
    void waitHere() { m_semaphore.acquire(); }

private:
    QSemaphore m_semaphore;
};

// The progress window while it is shown; null both when there is none and when it is hidden.
// Callers keep the pointer and later check that the same object has become hidden.
QWidget* progressOf(const MainWindow& window)
{
    auto* progress = window.findChild<QWidget*>(u"generationProgress"_s);
    return progress != nullptr && progress->isVisible() ? progress : nullptr;
}

// Plays an archiver that runs until the run is asked to stop.
ProcessResult runUntilStopped(const StopRequest& stop, std::atomic<int>& runs)
{
    // Counted before the loop: the test waits for this number to know that the archiver is
    // running. It is atomic because this code runs on another thread while the test goes on
    // handling events.
    ++runs;
    while (!stop.requested())
        QThread::msleep(5);
    ProcessResult result;
    // Started and stopped together describe an archiver that did run and was ended on request, as
    // opposed to one that could not be started.
    result.started = true;
    result.stopped = true;
    return result;
}

// Brings the window to the point where Generate can succeed: templates in place, each field
// filled, one image in the group "Buy Now". The click on the images button is recorded as an
// opened folder, so a test that checks the opened folders either clears that list afterwards or
// counts this entry.
void prepareRun(const TempAppFolder& app, MainWindow& window)
{
    app.installShippedTemplates();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    fillEveryField(window);
    QTest::mouseClick(control(window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);
    // The folder name has a space in it, so runs that start a real archiver also cover such a
    // path.
    test::writeFile(app.workFolder(window.currentPrefix()) + u"/Buy Now/red-button.png",
                    readFile(app.templateFile(u"custom-icon.png"_s)));
}

} // namespace

// Each test builds its own window and application folder, so no state passes between them.
// Fixtures with SystemProcessRunner start a real archiver process; the others play it in the test,
// through a handler where its timing or its end matters.
class TestWindowGeneration : public QObject
{
    Q_OBJECT

private slots:
    void successfulRunReportsOpensAndEnds();
    void successBoxNamesTheArchive_data();
    void successBoxNamesTheArchive();
    void failedRunKeepsTheWindow_data();
    void failedRunKeepsTheWindow();
    void windowTakesNoInputWhileGenerating();
    void progressStopsTheRunLikeCancel_data();
    void progressStopsTheRunLikeCancel();
    void closingDuringARunAsksWhetherToStop_data();
    void closingDuringARunAsksWhetherToStop();
    void runThatEndsWhileAskedKeepsItsOutcome_data();
    void runThatEndsWhileAskedKeepsItsOutcome();
    void cancelStopsTheArchiver();
    void readyTextSaysWhatWasLeftOut();
    void anotherPluginsArchiveIsKept();
};

void TestWindowGeneration::successfulRunReportsOpensAndEnds()
{
    // A full run with a real archiver, followed from the click to the ZIP, the generated
    // plugin.php and the request to quit.
    WindowFixture<SystemProcessRunner> f;
    prepareRun(f.app, f.window);
    QTest::keyClicks(control(f.window, u"txtBanner_url"_s), u"banner.png"_s);
    QTest::keyClicks(control(f.window, u"txtBanner_linkto"_s), u"example.org"_s);
    // Drops the images folder that prepareRun() opened, so that the output folder must be the
    // whole list below.
    f.desktop.openedFolders.clear();
    // Taken before the click: the generated files are compared with what the fields held when the
    // run began.
    const PluginRequest request = f.window.request();

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);

    // Generating goes on after the click returns; this wait handles events until the closing box
    // is recorded.
    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    QCOMPARE(f.desktop.messages[0].title, u"Plugin Created"_s);
    // Paragraphs of the box are parted by an empty line, and section 0 is the first one. The notes
    // after it vary with the run and are checked on their own.
    QCOMPARE(f.desktop.messages[0].text.section(u"\n\n"_s, 0, 0),
             u"Ready! The plugin has been created."_s);
    QCOMPARE(f.desktop.messages[0].icon, Icon::Information);
    QCOMPARE(f.desktop.openedFolders, QStringList{f.app.outputFolder()});
    QCOMPARE(f.desktop.quitCalls, 1);

    const QFileInfo archive(f.app.outputFolder() + u"/badges.zip");
    QVERIFY(archive.isFile());
    QVERIFY(archive.size() > 0);
    const QString pluginPhp = QString::fromLocal8Bit(
        readFile(f.app.workFolder(f.window.currentPrefix()) + u"/plugin.php"));
    // Both web addresses were left at the hint: published empty, which the box says.
    PluginRequest published = request;
    // The expected header is built from a copy with both addresses emptied, while the untouched
    // request still serves for the banner check below.
    published.uri.clear();
    published.authorUrl.clear();
    QVERIFY(pluginPhp.contains(BuildPluginHeader(published)));
    QVERIFY2(f.desktop.messages[0].text.contains(
                 u"\n\nThe Plugin URI and the Author URL were only \"http://www.\": published "
                 u"empty, so WordPress shows no link for them.\n\n"_s),
             qPrintable(f.desktop.messages[0].text));
    QVERIFY(pluginPhp.contains(request.bannerUrl));
}

// The image size steers the archive size: 1000 bytes stay well below the limit, while 3 * 1024 *
// 1024 = 3145728 bytes exceed 2 MB whether a megabyte is counted as 1000000 or 1048576 bytes.
void TestWindowGeneration::successBoxNamesTheArchive_data()
{
    QTest::addColumn<int>("imageBytes");
    QTest::addColumn<bool>("outputOpens");
    QTest::addColumn<bool>("advised");

    QTest::newRow("small archive") << 1000 << true << false;
    QTest::newRow("archive over 2 MB") << 3 * 1024 * 1024 << true << true;
    QTest::newRow("output folder does not open") << 1000 << false << false;
}

void TestWindowGeneration::successBoxNamesTheArchive()
{
    QFETCH(int, imageBytes);
    QFETCH(bool, outputOpens);
    QFETCH(bool, advised);
    WindowFixture<SystemProcessRunner> f;
    prepareRun(f.app, f.window);
    // Random bytes do not compress: the archive is as large as the image.
    QByteArray image(imageBytes, '\0');
    // bounded(256) yields 0 to 255, so each byte value can occur.
    for (char& byte : image)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    test::writeFile(f.app.workFolder(f.window.currentPrefix()) + u"/Buy Now/noise.png",
                    test::ImageBytes(u"noise.png"_s) + image);
    // Makes the recorded desktop report that the folder did not open. The box has to tell of it,
    // so the opening must be tried before the text is put together.
    f.desktop.folderOpens = outputOpens;

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    const QString text = f.desktop.messages[0].text;
    const QString archive = f.app.outputFolder() + u"/badges.zip";
    // The expected size is worked out from the finished file, since the packed size is not known
    // beforehand. The traditional format divides by 1024 but writes kB and MB; the locale and the
    // two decimals must match those of the window, or the texts differ.
    const QString size = QLocale().formattedDataSize(QFileInfo(archive).size(), 2,
                                                     QLocale::DataSizeTraditionalFormat);
    QCOMPARE(text.section(u"\n\n"_s, 0, 0), u"Ready! The plugin has been created."_s);
    QVERIFY2(text.contains(u"(" + size + u"):\n" + QDir::toNativeSeparators(archive)),
             qPrintable(text));
    // Comparing with the flag checks both directions: the advice has to be there for the large
    // archive and has to be absent for the small ones.
    QCOMPARE(text.contains(QDir::toNativeSeparators(archive) +
                           u" is larger than 2 MB; many WordPress hosts refuse such uploads."),
             advised);
    QCOMPARE(text.contains(u"could not open the folder " +
                           QDir::toNativeSeparators(f.app.outputFolder())),
             !outputOpens);
    // A folder that does not open is no failed run: the plugin exists, so the application quits in
    // that row too.
    QCOMPARE(f.desktop.quitCalls, 1);
}

// Each row brings about one cause of failure and gives in "named" the words by which the warning
// must identify it. An empty template name means that no template is removed.
void TestWindowGeneration::failedRunKeepsTheWindow_data()
{
    QTest::addColumn<QString>("removedTemplate");
    QTest::addColumn<bool>("archiverMissing");
    QTest::addColumn<bool>("anotherRun"); // another run works on the work folder
    QTest::addColumn<QString>("named");

    QTest::newRow("missing template") << u"buttons.js"_s << false << false << u"buttons.js"_s;
    QTest::newRow("missing archiver") << QString() << true << false << u"7za"_s;
    QTest::newRow("another run on the work folder")
        << QString() << false << true << u"Another run of Corvane"_s;
}

void TestWindowGeneration::failedRunKeepsTheWindow()
{
    QFETCH(QString, removedTemplate);
    QFETCH(bool, archiverMissing);
    QFETCH(bool, anotherRun);
    QFETCH(QString, named);
    WindowFixture<SystemProcessRunner> f;
    prepareRun(f.app, f.window);
    if (!removedTemplate.isEmpty())
        QVERIFY(QFile::remove(f.app.templateFile(removedTemplate)));
    // Optional, so that the lock is taken in one row alone, yet is held until the function ends
    // and thus during the whole run.
    std::optional<WorkFolderLock> other;
    if (anotherRun)
        other.emplace(WorkFolderLock::take(AppFolders(f.app.path()), f.window.currentPrefix()));
    // An empty folder as PATH leaves no archiver to be found there. It is declared before the
    // override, so the folder outlives the time in which PATH points to it.
    QTemporaryDir emptyPath;
    std::optional<PathOverride> path;
    if (archiverMissing)
        path.emplace(emptyPath.path());
    const PluginRequest before = f.window.request();

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    QCOMPARE(f.desktop.messages[0].title, u"Corvane"_s);
    QCOMPARE(f.desktop.messages[0].icon, Icon::Warning);
    QVERIFY2(f.desktop.messages[0].text.contains(named), qPrintable(f.desktop.messages[0].text));
    QCOMPARE(f.desktop.quitCalls, 0);
    // The one entry is the images folder opened by prepareRun(); a failed run must not add the
    // output folder to it.
    QCOMPARE(f.desktop.openedFolders.size(), 1);
    QVERIFY(f.window.isVisible());
    QVERIFY(sameRequest(f.window.request(), before));
    QCOMPARE(f.window.currentPrefix(), kFirstPrefix);
    // A run that fails must leave no partial archive behind.
    QVERIFY(QDir(f.app.outputFolder()).isEmpty());

    // The window answers again once the run is over.
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    // A click on this label brings up a message of its own. The count going from one to two
    // therefore shows that the window takes input again.
    QTest::mouseClick(control(f.window, u"Label16"_s), Qt::LeftButton);
    QCOMPARE(f.desktop.messages.size(), 2);
}

// Holds the archiver at the gate so that the window can be examined in the middle of a run for as
// long as the checks need.
void TestWindowGeneration::windowTakesNoInputWhileGenerating()
{
    WindowFixture<> f;
    std::atomic<int> archiverRuns = 0;
    // Declared after the fixture and so destroyed before it: the permits are given out before the
    // window is torn down.
    ArchiverGate archiverMayFinish;
    f.runner.handler = [&](const ProcessCall& call, const StopRequest&) {
        ++archiverRuns;
        archiverMayFinish.waitHere();
        return WriteAskedForArchive(call);
    };
    prepareRun(f.app, f.window);

    QWidget* generate = control(f.window, u"vbtnGenerate"_s);
    // Focus is put on the button on purpose, since disabling a focused widget takes the focus away
    // and the end of the run has to give it back.
    generate->setFocus();
    QTest::mouseClick(generate, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(archiverRuns.load(), 1, kRunTimeoutMs);

    QWidget* progress = progressOf(f.window);
    QVERIFY(progress);
    // No modal window: the main window's close box must still be heard.
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    // Attempts to start a second run, to open the label's message, to press the focused button
    // with Space and to type into a field. The run count, the message list and the name field show
    // that none got through.
    QTest::mouseClick(generate, Qt::LeftButton);
    QTest::mouseClick(control(f.window, u"Label16"_s), Qt::LeftButton);
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Space);
    QTest::keyClick(f.window.windowHandle(), Qt::Key_T);
    // Looks at each widget that can take focus in the main window itself. Those of the progress
    // window are passed over by the comparison with window(), because its Cancel button has to
    // stay usable.
    for (const QWidget* input : f.window.findChildren<QWidget*>()) {
        if (input->focusPolicy() != Qt::NoFocus && !input->isWindow() &&
            input->window() == &f.window)
            QVERIFY2(!input->isEnabled(), qPrintable(input->objectName()));
    }
    QVERIFY(progress->isVisible());
    QVERIFY(f.desktop.messages.isEmpty());

    archiverMayFinish.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    QCOMPARE(f.desktop.messages[0].title, u"Plugin Created"_s);
    // Still one after the end, so the clicks made during the run were not kept and carried out
    // later either.
    QCOMPARE(archiverRuns.load(), 1);
    QVERIFY(!progress->isVisible());
    QVERIFY(generate->isEnabled());
    QCOMPARE(f.window.focusWidget(), generate);
    // The name is as it was filled in; the typed T and the space did not reach it.
    QCOMPARE(f.window.request().name, u"Badges"_s);
}

// Three ways to stop that must have the same result, so the test checks one set of outcomes for
// all of them.
void TestWindowGeneration::progressStopsTheRunLikeCancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << u"cancel"_s;
    QTest::newRow("Esc") << u"esc"_s;
    QTest::newRow("close box") << u"close box"_s;
}

void TestWindowGeneration::progressStopsTheRunLikeCancel()
{
    QFETCH(QString, how);
    WindowFixture<> f;
    std::atomic<int> archiverRuns = 0;
    f.runner.handler = [&](const ProcessCall&, const StopRequest& stop) {
        return runUntilStopped(stop, archiverRuns);
    };
    prepareRun(f.app, f.window);
    // Emptied after prepareRun(), so that any folder opened by the stopped run would show.
    f.desktop.openedFolders.clear();
    const PluginRequest before = f.window.request();

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(archiverRuns.load(), 1, kRunTimeoutMs);
    QWidget* progress = progressOf(f.window);
    QVERIFY(progress);
    // The key and the close request go to the native window, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(progress));
    auto* cancel = progress->findChild<QPushButton*>(u"cancelButton"_s);
    if (how == u"cancel")
        QTest::mouseClick(cancel, Qt::LeftButton);
    else if (how == u"esc")
        QTest::keyClick(progress->windowHandle(), Qt::Key_Escape);
    else
        progress->windowHandle()->close();

    // Stopping takes time: the archiver has to notice the request and return before the progress
    // window goes. Checks on what was not said make sense from here on.
    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), kRunTimeoutMs);
    QVERIFY(f.desktop.messages.isEmpty());
    QVERIFY(f.desktop.questions.isEmpty());
    QCOMPARE(f.desktop.quitCalls, 0);
    QVERIFY(f.desktop.openedFolders.isEmpty());
    QVERIFY(f.window.isVisible());
    QVERIFY(sameRequest(f.window.request(), before));
    QVERIFY(control(f.window, u"vbtnGenerate"_s)->isEnabled());
}

void TestWindowGeneration::closingDuringARunAsksWhetherToStop_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("stop and close") << true;
    QTest::newRow("keep generating") << false;
}

// The window is closed in the middle of a run, and the question that follows is answered by the
// test. One row ends the run, the other lets it finish as if nothing had happened.
void TestWindowGeneration::closingDuringARunAsksWhetherToStop()
{
    QFETCH(bool, stop);
    WindowFixture<> f;
    std::atomic<int> archiverRuns = 0;
    ArchiverGate archiverMayFinish;
    f.runner.handler = [&](const ProcessCall& call, const StopRequest& request) {
        // The archiver differs by row: to be stopped, it has to watch the request; to keep going,
        // it waits at the gate, so that it cannot finish before the question has been checked.
        if (stop)
            return runUntilStopped(request, archiverRuns);
        ++archiverRuns;
        archiverMayFinish.waitHere();
        return WriteAskedForArchive(call);
    };
    // True stands for the yes button, "Stop and Close"; false for "Keep Going".
    f.desktop.answer = [stop](const RecordingDesktop::Question&) { return stop; };
    prepareRun(f.app, f.window);

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(archiverRuns.load(), 1, kRunTimeoutMs);
    // What the window system's close box sends.
    f.window.windowHandle()->close();

    // Compared without waiting, since the question is asked and answered within the close() call.
    QCOMPARE(f.desktop.questions.size(), 1);
    QCOMPARE(f.desktop.questions[0].title, u"Corvane"_s);
    QVERIFY2(f.desktop.questions[0].text.startsWith(u"The plugin is still being generated."_s),
             qPrintable(f.desktop.questions[0].text));
    QCOMPARE(f.desktop.questions[0].yes, u"Stop and Close"_s);
    QCOMPARE(f.desktop.questions[0].no, u"Keep Going"_s);
    if (stop) {
        // Stopped, nothing said, and the window closed with it.
        QTRY_VERIFY_WITH_TIMEOUT(!f.window.isVisible(), kRunTimeoutMs);
        QVERIFY(f.desktop.messages.isEmpty());
        QVERIFY(QDir(f.app.outputFolder()).isEmpty());
    } else {
        QVERIFY(f.window.isVisible());
        QVERIFY(progressOf(f.window));
        archiverMayFinish.letGo();
        QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
        QCOMPARE(f.desktop.messages[0].title, u"Plugin Created"_s);
    }
    // Counted again at the end: the window that closes after the stopped run must not ask a second
    // time.
    QCOMPARE(f.desktop.questions.size(), 1);
}

void TestWindowGeneration::runThatEndsWhileAskedKeepsItsOutcome_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("answered stop") << true;
    QTest::newRow("answered keep generating") << false;
}

// The answer comes too late to matter here: the archive is complete before the question is
// answered, so both rows expect the same success box and the same single quit.
void TestWindowGeneration::runThatEndsWhileAskedKeepsItsOutcome()
{
    QFETCH(bool, stop);
    WindowFixture<> f;
    ArchiverGate archiverMayFinish;
    std::atomic<int> archiverRuns = 0;
    f.runner.handler = [&](const ProcessCall& call, const StopRequest&) {
        ++archiverRuns;
        archiverMayFinish.waitHere();
        return WriteAskedForArchive(call);
    };
    const QString archive = f.app.outputFolder() + u"/badges.zip"_s;
    // Minus one means that the question was not asked at all, which the comparison with 0 below
    // tells apart from a question with no message behind it.
    qsizetype messagesWhileAsked = -1;
    // The run ends, and its end is delivered, while the question is open.
    f.desktop.answer = [&](const RecordingDesktop::Question&) {
        // Released from inside the question, so the run cannot end earlier. The wait keeps
        // handling events, which lets the news of the end arrive while the question is still open.
        archiverMayFinish.letGo();
        // A warning and not a check, because the check macros leave the function with a plain
        // return, which does not compile in a lambda that returns bool.
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(archive); }, kRunTimeoutMs))
            qWarning("The run did not end while the question was open");
        // The archive appears a little before its run is reported; this extra time lets a box that
        // should be held back show itself.
        QTest::qWait(100);
        messagesWhileAsked = f.desktop.messages.size();
        return stop;
    };
    prepareRun(f.app, f.window);

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(archiverRuns.load(), 1, kRunTimeoutMs);
    f.window.windowHandle()->close();

    // No box over the question; once answered, the plugin that was made all
    // the same is reported, as any finished plugin.
    QCOMPARE(messagesWhileAsked, 0);
    QCOMPARE(f.desktop.questions.size(), 1);
    QCOMPARE(f.desktop.messages.size(), 1);
    QCOMPARE(f.desktop.messages[0].title, u"Plugin Created"_s);
    QCOMPARE(f.desktop.quitCalls, 1);
}

void TestWindowGeneration::cancelStopsTheArchiver()
{
    WindowFixture<SystemProcessRunner> f;
    prepareRun(f.app, f.window);
    // The archiver in the application folder leaves a partial archive, says
    // who it is, and hangs until it is ended.
    const QString archiver = installFakeArchiver(f.app.path(), FakeArchiverMode::Hang);
    // Stands for the result of an earlier run. After the cancel it must still hold these bytes,
    // although the archiver had begun to write.
    writeFile(f.app.outputFolder() + u"/badges.zip"_s, "older");
    f.desktop.openedFolders.clear();
    const PluginRequest before = f.window.request();

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    // Waits for content and not just for the file, so that the number can be read. A new QFileInfo
    // in each round avoids a size remembered from the round before.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(archiver + u".pid"_s).size() > 0, kRunTimeoutMs);
    const qint64 pid = readFile(archiver + u".pid"_s).trimmed().toLongLong();
    QWidget* progress = progressOf(f.window);
    QVERIFY(progress);
    auto* cancel = progress->findChild<QPushButton*>(u"cancelButton"_s);
    QVERIFY(cancel);
    QVERIFY(cancel->isVisible() && cancel->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);

    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), kRunTimeoutMs);
    // The archiver was ended and waited for.
    QVERIFY(!ProcessIsRunning(pid));
    // Back at the window with every input, nothing said, the older plugin kept.
    QVERIFY(f.desktop.messages.isEmpty());
    QCOMPARE(f.desktop.quitCalls, 0);
    QVERIFY(f.desktop.openedFolders.isEmpty());
    QVERIFY(f.window.isVisible());
    QVERIFY(sameRequest(f.window.request(), before));
    QCOMPARE(f.window.currentPrefix(), kFirstPrefix);
    // Hidden files are listed too, so a partial archive under a hidden name would also be found.
    QCOMPARE(QDir(f.app.outputFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"badges.zip"_s});
    QCOMPARE(readFile(f.app.outputFolder() + u"/badges.zip"_s), "older"_ba);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(control(f.window, u"Label16"_s), Qt::LeftButton);
    QCOMPARE(f.desktop.messages.size(), 1);

    // A second run starts with Cancel ready again, and completes.
    QVERIFY(QFile::remove(archiver));
    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    // Checked straight after the click and before the run can end. It is the same button object as
    // in the first run, so a state left over from the cancel would show here.
    QVERIFY(cancel->isEnabled());
    // Two, because the label's message above is the first; the result of this run is the entry at
    // index 1.
    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 2, kRunTimeoutMs);
    QCOMPARE(f.desktop.messages[1].title, u"Plugin Created"_s);
}

void TestWindowGeneration::readyTextSaysWhatWasLeftOut()
{
    WindowFixture<> f;
    prepareRun(f.app, f.window);
    const QString work = f.app.workFolder(f.window.currentPrefix());
    writeFile(work + u"/Buy Now/README.txt"_s, "notes");
    writeFile(work + u"/Buy Now/logo.svg"_s, "<svg/>");

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    // The archive's path and size follow the note.
    QCOMPARE(f.desktop.messages[0].text.section(u"\n\n"_s, 0, 1),
             u"Ready! The plugin has been created.\n\nLeft out 2 entries of the images folder "
             u"that are not images of a group: \"Buy Now/logo.svg\", \"Buy Now/README.txt\"."_s);
}

void TestWindowGeneration::anotherPluginsArchiveIsKept()
{
    WindowFixture<> f;
    prepareRun(f.app, f.window);
    // A ZIP whose one entry lies in the folder plugin_5. That folder name tells whose plugin it
    // is, and it differs from the prefix of this window.
    const QByteArray other = ZipDirectoryBytes({u"plugin_5/plugin.php"_s});
    writeFile(f.app.outputFolder() + u"/badges.zip"_s, other);

    QTest::mouseClick(control(f.window, u"vbtnGenerate"_s), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.desktop.messages.size(), 1, kRunTimeoutMs);
    const QString text = f.desktop.messages[0].text;
    QVERIFY2(text.contains(u"\n\n\"badges.zip\" holds another plugin (plugin_5) and stays as it "
                           u"is; this plugin's ZIP is \"badges (2).zip\".\n\n"_s),
             qPrintable(text));
    // The "):" closes the size in parentheses, so this matches the line that gives the archive's
    // path and not the note above, which names the file as well.
    QVERIFY2(text.contains(u"):\n"_s +
                           QDir::toNativeSeparators(f.app.outputFolder() + u"/badges (2).zip"_s)),
             qPrintable(text));
    // Compared byte for byte, as an archive rewritten with the same entry would still look like
    // the other plugin.
    QCOMPARE(readFile(f.app.outputFolder() + u"/badges.zip"_s), other);
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWindowGeneration)
#include "tst_windowgeneration.moc"
