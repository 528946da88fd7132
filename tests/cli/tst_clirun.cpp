/*
 * Runs the command line of corvane-cli in-process and checks what it answers, writes and leaves on
 * disk. Each test builds a temporary application folder, hands RunCli a recording output, a
 * scripted process runner, fixed random draws and a stop source, then compares the exit status,
 * the recorded lines and the folders. The runner stands in for the archiver, and its handler can
 * fail the packing or raise the stop in the middle of a run. Fakes are passed to RunCli with the
 * program's folders, so each must be set up before that call.
 */
#include "cli/clirun.h"
#include "testsupport.h"
#include "workspace/workfolderlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// What the program wrote, line by line; results can be made to fail, as on a
// full disk or a closed pipe.
class RecordedOutput final : public CliOutput
{
public:
    // Set before the run. Messages are still recorded while results fail, so a test can see how
    // the failure is reported.
    bool failResults = false;
    QStringList results;
    QStringList messages;
    QStringList progress;

    // The return value is how a run learns that its result was lost. A refused line is not
    // recorded, so an empty list of results means that nothing reached the reader. Messages and
    // progress have no such answer and cannot fail here.
    bool writeResult(const QString& line) override
    {
        if (failResults)
            return false;
        results.append(line);
        return true;
    }
    void writeMessage(const QString& line) override { messages.append(line); }
    void showProgress(const QString& line) override { progress.append(line); }
};

// A stop that the test asks for, reported as SIGTERM would be.
class RequestedStop final : public StopSource
{
public:
    // Public so that a test can raise it before the run, or from the runner's handler while the
    // run is waiting for the archiver.
    StopRequest stop;

    const StopRequest& request() const override { return stop; }
    QString name() const override { return u"SIGTERM"_s; }
    // The shell's convention for a process ended by a signal: 128 plus the signal's number, and
    // SIGTERM is 15, so 143.
    int exitStatus() const override { return 143; }
};

// How the images folder of a run is given.
enum class Images {
    None,          // no --images
    Groups,        // a folder with one group of one image
    WithLink,      // the same, and a link that is not copied
    Missing,       // a folder that does not exist
    InsideProgram, // the program's own output folder
};

// What the archiver does.
enum class Archiver {
    Succeeds,
    Fails,       // exit code 2
    StopsTheRun, // a stop is requested while it runs
};

// The texts that policy() expects spell this prefix out, so a change here needs the same change in
// policy_data().
const QString kPrefix = u"plugin_777"_s;
// What FixedDraws{0.1, 0.2, 0.3} makes: 99, 199 and 299.
const QString kDrawnPrefix = u"plugin_99199299"_s;

} // namespace

// Lets the enum travel through QVariant as a column of a data table. The macro specialises a Qt
// template, so it has to stand outside the namespaces and before the first addColumn that uses the
// type.
Q_DECLARE_METATYPE(Images)
Q_DECLARE_METATYPE(Archiver)

class TestCliRun : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds a table by name: before it runs a slot it calls the one with the same name and
    // "_data" added, then runs the test once for each row. Renaming one of a pair without the
    // other leaves the test without its rows.
    void shortAnswers_data();
    void shortAnswers();
    void policy_data();
    void policy();
    void progressUnlessQuiet_data();
    void progressUnlessQuiet();
    void imagesFolderIsMirrored();
    void applicationFolderIsCheckedFirst_data();
    void applicationFolderIsCheckedFirst();
    void oneRunAtATimePerWorkFolder();
};

// Requests that are answered before any plugin work starts. The values of a row must follow the
// order and the types of the columns, since QFETCH reads them back by name and type.
void TestCliRun::shortAnswers_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("failResults");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("result");  // how the one result starts, or empty: none
    QTest::addColumn<QString>("message"); // what the one message holds, or empty: none

    QTest::newRow("help") << QStringList{u"--help"_s} << false << 0 << u"Usage: "_s << QString();
    QTest::newRow("version") << QStringList{u"--version"_s} << false << 0 << u"corvane-cli "_s
                             << QString();
    // The same request as "help", with a different end: the text is lost, so the status is a
    // failure instead of 0 and the reason goes to the messages.
    QTest::newRow("help that cannot be written")
        << QStringList{u"--help"_s} << true << kCliFailed << QString()
        << u"Cannot write to the standard output"_s;
    // Only the option's name is looked for, which leaves the rest of the wording free.
    QTest::newRow("unknown option")
        << QStringList{u"--nme"_s, u"x"_s} << false << kCliRefused << QString() << u"nme"_s;
    // Both lines belong to one message: the test counts calls of writeMessage, not lines of text.
    QTest::newRow("stray argument")
        << QStringList{u"x"_s} << false << kCliRefused << QString()
        << u"corvane-cli: Unexpected argument: x\nTry 'corvane-cli --help' for more information."_s;
    QTest::newRow("required options missing")
        << QStringList{u"--name"_s, u"n"_s} << false << kCliRefused << QString()
        << u"corvane-cli: missing the required options --description and --author\nTry "
           u"'corvane-cli --help' for more information."_s;
    // The singular form of the row above. The line break at the end of the expected text proves
    // that no second option follows --description.
    QTest::newRow("one required option missing")
        << QStringList{u"--name"_s, u"n"_s, u"--author"_s, u"a"_s} << false << kCliRefused
        << QString() << u"corvane-cli: missing the required option --description\n"_s;
}

// Checks one short answer: its status, its single result or message, and that it had no side
// effects.
void TestCliRun::shortAnswers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, failResults);
    QFETCH(int, status);
    QFETCH(QString, result);
    QFETCH(QString, message);
    test::TempAppFolder app;
    test::FakeProcessRunner runner;
    test::FixedDraws random({0.5F});
    RequestedStop stop;
    RecordedOutput output;
    output.failResults = failResults;

    QCOMPARE(RunCli(QStringList{u"corvane-cli"_s} + arguments,
                    {AppFolders(app.path()), runner, random, stop, output}),
             status);
    // An empty expected text means that the list must be empty. The counts come before first(),
    // which must not be called on an empty list; a failed comparison leaves the test at once.
    QCOMPARE(output.results.size(), result.isEmpty() ? 0 : 1);
    if (!result.isEmpty())
        QVERIFY2(output.results.first().startsWith(result), qPrintable(output.results.first()));
    QCOMPARE(output.messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(output.messages.first().contains(message), qPrintable(output.messages.first()));
    // No external process was started, and the next check shows that nothing was put in the plugin
    // folder.
    QVERIFY(runner.calls.isEmpty());
    QVERIFY(QDir(app.path() + u"/plugin"_s).isEmpty());
}

void TestCliRun::applicationFolderIsCheckedFirst_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a folder that does not exist") << false;
    QTest::newRow("a folder without templates") << true;
}

// The request is complete and its images folder is valid, so the bad application folder is the one
// thing left to complain about. The check has to come before the images are copied, or the run
// would leave folders behind in a place that is no application folder.
void TestCliRun::applicationFolderIsCheckedFirst()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    // Only a path so far: the folder is made for the second row alone.
    const QString appFolder = dir.filePath(u"app"_s);
    if (exists)
        QVERIFY(QDir().mkpath(appFolder));
    test::writeImage(dir.filePath(u"images/Badges/a.png"_s));
    // The program's own folder differs from the one given with --app-folder, so the path in the
    // message shows which of the two was looked at.
    test::TempAppFolder program;
    test::FakeProcessRunner runner;
    test::FixedDraws random({0.5F});
    RequestedStop stop;
    RecordedOutput output;

    QCOMPARE(RunCli({u"corvane-cli"_s, u"--name"_s, u"N"_s, u"--description"_s, u"D"_s,
                     u"--author"_s, u"A"_s, u"--prefix"_s, kPrefix, u"--app-folder"_s, appFolder,
                     u"--images"_s, dir.filePath(u"images"_s)},
                    {AppFolders(program.path()), runner, random, stop, output}),
             kCliFailed);
    QCOMPARE(output.messages.size(), 1);
    // Messages show paths with the platform's separators, so the expected path is converted too;
    // on Windows a plain comparison would miss the backslashes.
    QVERIFY2(output.messages.first().contains(QDir::toNativeSeparators(appFolder + u"/template"_s)),
             qPrintable(output.messages.first()));
    // Nothing was copied, and no folder made.
    QCOMPARE(QFileInfo::exists(appFolder), exists);
    if (exists)
        QVERIFY(QDir(appFolder).isEmpty());
    QVERIFY(runner.calls.isEmpty());
}

// Holds the lock of one work folder and makes three runs: one on the same folder, which must fail,
// one on another folder, which must succeed, and the first again once the lock is gone.
void TestCliRun::oneRunAtATimePerWorkFolder()
{
    test::TempAppFolder app;
    app.installShippedTemplates();
    test::writeFile(app.path() + u"/7za"_s, "#!/bin/sh\nexit 0\n");
    // This sets the whole mode, not just one bit: the owner may read and execute the file, and
    // nobody may write to it.
    QFile::setPermissions(app.path() + u"/7za"_s, QFile::ReadOwner | QFile::ExeOwner);
    QTemporaryDir images;
    test::writeImage(images.filePath(u"Badges/a.png"_s));
    const QStringList arguments{u"corvane-cli"_s, u"--name"_s,   u"N"_s,       u"--description"_s,
                                u"D"_s,           u"--author"_s, u"A"_s,       u"--prefix"_s,
                                kPrefix,          u"--images"_s, images.path()};
    test::FakeProcessRunner runner;
    test::FixedDraws random({0.5F});
    RequestedStop stop;

    {
        // Another run works on the same work folder meanwhile.
        const WorkFolderLock other = WorkFolderLock::take(AppFolders(app.path()), kPrefix);
        // Without this the refusal below would prove nothing. The lock lasts as long as this
        // object, that is, to the end of the block.
        QVERIFY2(other.held(), qPrintable(other.result().message()));
        RecordedOutput output;
        QCOMPARE(RunCli(arguments, {AppFolders(app.path()), runner, random, stop, output}),
                 kCliFailed);
        QCOMPARE(output.messages.size(), 1);
        // The message must say both why the run was refused and which folder is busy.
        QVERIFY2(
            output.messages.first().contains(u"Another run of Corvane"_s) &&
                output.messages.first().contains(QDir::toNativeSeparators(app.workFolder(kPrefix))),
            qPrintable(output.messages.first()));
        // Neither holding the lock nor the refused run may create the work folder.
        QVERIFY(!QFileInfo::exists(app.workFolder(kPrefix)));
        // A run on another work folder goes on meanwhile.
        RecordedOutput elsewhere;
        QStringList otherPrefix = arguments;
        // Index 8 is the value after --prefix, counting the program's name as 0. Adding an
        // argument ahead of it in the list above means changing this index.
        otherPrefix[8] = u"plugin_778"_s;
        QCOMPARE(RunCli(otherPrefix, {AppFolders(app.path()), runner, random, stop, elsewhere}), 0);
    }
    RecordedOutput output;
    // The same arguments that were refused inside the block now succeed, so the refusal came from
    // the lock and ending its scope releases it.
    QCOMPARE(RunCli(arguments, {AppFolders(app.path()), runner, random, stop, output}), 0);
}

// One row for each outcome of a full request. In these rows kCliRefused answers a request that is
// wrong in itself, such as an empty name or a bad images folder, while kCliFailed answers one that
// could not be carried out. A stop gives the status of the stop source.
void TestCliRun::policy_data()
{
    QTest::addColumn<Images>("images");
    QTest::addColumn<bool>("workFolder"); // the work folder exists before the run
    QTest::addColumn<bool>("givePrefix"); // --prefix plugin_777, else a drawn one
    QTest::addColumn<bool>("fields");     // the three required fields are given, or the name empty
    QTest::addColumn<Archiver>("archiver");
    QTest::addColumn<bool>("stopFirst");   // a stop is requested before the run
    QTest::addColumn<bool>("failResults"); // the archive's path cannot be written
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("published");       // the archive's path is the one result
    QTest::addColumn<QStringList>("messages"); // what each message holds, in order
    QTest::addColumn<bool>("workFolderAfter");

    const Archiver ok = Archiver::Succeeds;
    // The signal's name comes from RequestedStop::name().
    const QString stopped = u"Stopped by SIGTERM; nothing was published"_s;
#ifndef Q_OS_WIN
    // Guarded like the one row that uses it, so that it is not left as an unused variable on
    // Windows.
    const QString notCopied = u"Not copied from the images folder (1): \"link.png\""_s;
#endif
    const QString noGroups = u"The plugin has no image groups"_s;
    // Every plugin made says how to make its next version.
    const QString givenPrefix = u"The plugin's prefix is plugin_777: give --prefix plugin_777"_s;
    const QString drawnPrefix = u"The plugin's prefix is plugin_99199299"_s;

    QTest::newRow("images copied and published")
        << Images::Groups << false << true << true << ok << false << false << 0 << true
        << QStringList{givenPrefix} << true;
    // The work folder is made empty, so the plugin is published without any group. That is a
    // remark, not an error: the status stays 0, and the remark comes before the prefix.
    QTest::newRow("work folder used as it is")
        << Images::None << true << true << true << ok << false << false << 0 << true
        << QStringList{noGroups, givenPrefix} << true;
    QTest::newRow("a new prefix is drawn")
        << Images::Groups << false << false << true << ok << false << false << 0 << true
        << QStringList{drawnPrefix} << true;
#ifndef Q_OS_WIN
    // A symbolic link; on Windows QFile::link makes a shortcut, an ordinary file.
    QTest::newRow("what was not copied is said")
        << Images::WithLink << false << true << true << ok << false << false << 0 << true
        << QStringList{notCopied, givenPrefix} << true;
#endif
    QTest::newRow("incomplete request")
        << Images::Groups << false << true << false << ok << false << false << kCliRefused << false
        << QStringList{u"Please complete all fields."_s} << false;
    QTest::newRow("no work folder and no images")
        << Images::None << false << true << true << ok << false << false << kCliFailed << false
        << QStringList{u"does not exist: give --images DIR"_s} << false;
    QTest::newRow("images folder missing")
        << Images::Missing << false << true << true << ok << false << false << kCliRefused << false
        << QStringList{u"--images: "_s} << false;
    QTest::newRow("images folder inside the program's")
        << Images::InsideProgram << false << true << true << ok << false << false << kCliRefused
        << false << QStringList{u"lies inside the application folder"_s} << false;
    // This row and the next differ in who made the work folder. One that the failed run filled
    // from --images is removed again; one that was there before holds the user's files and has to
    // survive.
    QTest::newRow("archiver fails: the copied work folder goes")
        << Images::Groups << false << true << true << Archiver::Fails << false << false
        << kCliFailed << false << QStringList{u"exit code 2"_s} << false;
    QTest::newRow("archiver fails: an earlier work folder stays")
        << Images::None << true << true << true << Archiver::Fails << false << false << kCliFailed
        << false << QStringList{u"exit code 2"_s} << true;
    QTest::newRow("stopped while archiving")
        << Images::Groups << false << true << true << Archiver::StopsTheRun << false << false << 143
        << false << QStringList{stopped} << false;
    QTest::newRow("stopped while copying")
        << Images::Groups << false << true << true << ok << true << false << 143 << false
        << QStringList{stopped} << false;
    // A stop follows the same rule as a failing archiver: the work folder that was there before
    // the run is kept.
    QTest::newRow("stopped before archiving an earlier work folder")
        << Images::None << true << true << true << ok << true << false << 143 << false
        << QStringList{stopped} << true;
    // The plugin is already made when its path cannot be written, so the work folder stays and the
    // prefix is still told, though the status is a failure. The prefix comes first, then the lost
    // path.
    QTest::newRow("path that cannot be written")
        << Images::Groups << false << true << true << ok << false << true << kCliFailed << false
        << QStringList{givenPrefix, u"but its path could not be written to the standard output"_s}
        << true;
}

// Plays one row: builds the folders and arguments it asks for, scripts the archiver, runs once,
// then compares status, results, messages and the state of the work folder.
void TestCliRun::policy()
{
    QFETCH(Images, images);
    QFETCH(bool, workFolder);
    QFETCH(bool, givePrefix);
    QFETCH(bool, fields);
    QFETCH(Archiver, archiver);
    QFETCH(bool, stopFirst);
    QFETCH(bool, failResults);
    QFETCH(int, status);
    QFETCH(bool, published);
    QFETCH(QStringList, messages);
    QFETCH(bool, workFolderAfter);

    test::TempAppFolder app;
    app.installShippedTemplates();
    // An archiver beside the program, so that it is found; the runner plays it.
    test::writeFile(app.path() + u"/7za"_s, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(app.path() + u"/7za"_s, QFile::ReadOwner | QFile::ExeOwner);
    // The path of the work folder has to be known before the run, so for a drawn prefix it is
    // worked out from the fixed draws.
    const QString prefix = givePrefix ? kPrefix : kDrawnPrefix;
    const QString work = app.workFolder(prefix);
    if (workFolder)
        QVERIFY(QDir().mkpath(work));

    // No --app-folder: the program's own folders are the application folder.
    QStringList arguments{u"corvane-cli"_s};
    // The incomplete row still passes --name, with an empty value. All required options are then
    // present, and the request fails on its content instead of with the "missing the required
    // options" answer of shortAnswers().
    arguments << u"--name"_s << (fields ? u"My Plugin"_s : QString()) << u"--description"_s
              << u"Adds images"_s << u"--author"_s << u"Ann"_s << u"--uri"_s
              << u"https://example.org/p"_s << u"--author-url"_s << u"https://ann.test/"_s;
    if (givePrefix)
        arguments << u"--prefix"_s << kPrefix;
    // A separate temporary folder, since an images folder within the application folder is
    // refused.
    QTemporaryDir outside;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    switch (images) {
    case Images::None:
        break;
    case Images::WithLink:
        QVERIFY(QDir().mkpath(outside.filePath(u"images"_s)));
        // The link points to the folder that contains the images folder. Following it would lead
        // back to the images folder and to the link again, without end.
        QVERIFY(QFile::link(outside.path(), outside.filePath(u"images/link.png"_s)));
        // Goes on to add the ordinary group, so the run has something to publish besides the link
        // it skips.
        [[fallthrough]];
    case Images::Groups:
        QVERIFY(QDir().mkpath(outside.filePath(u"images/Badges"_s)));
        QVERIFY(picture.save(outside.filePath(u"images/Badges/new.png"_s)));
        arguments << u"--images"_s << outside.filePath(u"images"_s);
        break;
    case Images::Missing:
        arguments << u"--images"_s << outside.filePath(u"nothing here"_s);
        break;
    case Images::InsideProgram:
        arguments << u"--images"_s << app.outputFolder();
        break;
    }

    // Declared before the runner because the handler below captures it by reference and raises it
    // during the run.
    RequestedStop stop;
    if (stopFirst)
        stop.stop.request();
    test::FakeProcessRunner runner;
    // Takes the archiver's place: it is called when the run starts a process, and its result is
    // what the run believes the process did.
    runner.handler = [&](const ProcessCall& call, const StopRequest&) {
        // The helper answers the call for all three kinds of archiver; the failing and stopping
        // kinds then change its result.
        ProcessResult result = test::WriteAskedForArchive(call);
        if (archiver == Archiver::Fails)
            result.exitCode = 2;
        // Both halves are needed to look like a real stop: the request that the run itself can
        // see, and a process result that says it was cut short.
        if (archiver == Archiver::StopsTheRun) {
            stop.stop.request();
            result.stopped = true;
        }
        return result;
    };
    test::FixedDraws random({0.1F, 0.2F, 0.3F});
    RecordedOutput output;
    output.failResults = failResults;

    QCOMPARE(RunCli(arguments, {AppFolders(app.path()), runner, random, stop, output}), status);
    // The file is named after the plugin in lower case with its space kept: "My Plugin" gives "my
    // plugin.zip". The whole list is compared, so a second result would fail too.
    QCOMPARE(output.results,
             published
                 ? QStringList{QDir::toNativeSeparators(app.outputFolder() + u"/my plugin.zip"_s)}
                 : QStringList());
    // Must come before the loop, which uses the expected count as an index into the recorded
    // messages.
    QCOMPARE(output.messages.size(), messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i) {
        QVERIFY2(output.messages.at(i).contains(messages.at(i)), qPrintable(output.messages.at(i)));
        // Each message names the program, so that a reader can tell its source when several
        // programs share one error stream.
        QVERIFY2(output.messages.at(i).startsWith(u"corvane-cli: "_s),
                 qPrintable(output.messages.at(i)));
    }
    QCOMPARE(QFileInfo(work).isDir(), workFolderAfter);
    if (published)
        QVERIFY(QFileInfo(app.outputFolder() + u"/my plugin.zip"_s).isFile());
    // The image keeps its group and its name in the work folder. With a drawn prefix this also
    // proves that the folder was made under that prefix.
    if (images == Images::Groups && published)
        QVERIFY(QFileInfo(work + u"/Badges/new.png"_s).isFile());
}

void TestCliRun::progressUnlessQuiet_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::newRow("stages shown") << false;
    QTest::newRow("--quiet") << true;
}

// Runs the same request with and without --quiet and compares the stages shown.
void TestCliRun::progressUnlessQuiet()
{
    QFETCH(bool, quiet);
    test::TempAppFolder app;
    app.installShippedTemplates();
    test::writeFile(app.path() + u"/7za"_s, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(app.path() + u"/7za"_s, QFile::ReadOwner | QFile::ExeOwner);
    QTemporaryDir images;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(QDir().mkpath(images.filePath(u"Badges"_s)));
    QVERIFY(picture.save(images.filePath(u"Badges/new.png"_s)));
    // Two images give the numbers in the stages below: 2 previews, and 7 files packed, which are
    // these two and the plugin's own plugin.php, buttons.js, style.css, readme.txt and
    // custom-icon.png. Another image changes both numbers.
    QVERIFY(picture.save(images.filePath(u"Badges/old.png"_s)));
    QStringList arguments{u"corvane-cli"_s, u"--name"_s,   u"n"_s,       u"--description"_s,
                          u"d"_s,           u"--author"_s, u"a"_s,       u"--prefix"_s,
                          kPrefix,          u"--images"_s, images.path()};
    if (quiet)
        arguments << u"--quiet"_s;
    test::FakeProcessRunner runner;
    test::FixedDraws random({0.5F});
    RequestedStop stop;
    RecordedOutput output;

    QCOMPARE(RunCli(arguments, {AppFolders(app.path()), runner, random, stop, output}), 0);
    // Each stage with its count, in the order they come.
    const QStringList stages{u"corvane-cli: copying the images folder…"_s,
                             u"corvane-cli: writing the plugin's files…"_s,
                             u"corvane-cli: making the previews of 2 images…"_s,
                             u"corvane-cli: packing 7 files with 7-Zip…"_s};
    // The option silences progress alone: the check after this one expects the archive's path in
    // both rows.
    QCOMPARE(output.progress, quiet ? QStringList() : stages);
    QCOMPARE(output.results.size(), 1);
}

// Runs a next version over a work folder that still holds the last one. What the images folder no
// longer has must go from the work folder, both whole groups and single files in a group that
// stays, and must not reach the archiver.
void TestCliRun::imagesFolderIsMirrored()
{
    test::TempAppFolder app;
    app.installShippedTemplates();
    test::writeFile(app.path() + u"/7za"_s, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(app.path() + u"/7za"_s, QFile::ReadOwner | QFile::ExeOwner);
    // Version 1.0 had three groups; the images folder of 1.1 has two, one changed.
    const QString work = app.workFolder(kPrefix);
    // Arrows/gone.png tests a file dropped from a kept group; Old and Older test dropped groups,
    // two of them so that the message has a list to show.
    for (const char* name :
         {"Arrows/left.png", "Arrows/gone.png", "Badges/new.png", "Old/a.png", "Older/b.png"})
        test::writeFile(work + u'/' + QString::fromUtf8(name), "old");
    // The previews folder of 1.0, which is no group.
    test::writeFile(work + u"/corvane-previews/Arrows/left.png.png"_s, "old");
    QTemporaryDir images;
    test::writeFile(images.filePath(u"Arrows/left.png"_s), "new");
    test::writeFile(images.filePath(u"Badges/new.png"_s), "new");
    test::FakeProcessRunner runner;
    test::FixedDraws random({0.5F});
    RequestedStop stop;
    RecordedOutput output;

    const QStringList arguments{u"corvane-cli"_s, u"--name"_s,   u"n"_s,       u"--description"_s,
                                u"d"_s,           u"--author"_s, u"a"_s,       u"--prefix"_s,
                                kPrefix,          u"--images"_s, images.path()};
    QCOMPARE(RunCli(arguments, {AppFolders(app.path()), runner, random, stop, output}), 0);
    // The previews folder must neither be removed as a dropped group nor be counted as one in the
    // message below.
    QCOMPARE(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{u"Arrows"_s, u"Badges"_s, u"corvane-previews"_s}));
    QCOMPARE(QDir(work + u"/Arrows"_s).entryList(QDir::Files), QStringList{u"left.png"_s});
    // Here contains() is asked of the list, so one message must equal this text exactly; other
    // messages may stand beside it.
    QVERIFY2(output.messages.contains(u"corvane-cli: Removed 2 groups from the work folder that "
                                      u"the images folder no longer holds: \"Old\", \"Older\"."_s),
             qPrintable(output.messages.join(u'\n')));
    QStringList asked = runner.askedNames;
    asked.sort();
    // The names are joined into one text so that a name is found anywhere within a path.
    QVERIFY(!asked.join(u' ').contains(u"gone.png"_s));
    // "Old" is also the start of "Older", so this one check covers both dropped groups.
    QVERIFY(!asked.join(u' ').contains(u"Old"_s));
}

// Starts a QCoreApplication, so the tests need no display; QImage works without one. The moc
// output is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestCliRun)
#include "tst_clirun.moc"
