/*
 * Checks the command-line program from outside, by starting it as a separate process and comparing
 * its exit code, its two output streams and the files it leaves behind. The program's path comes
 * from the environment variable CORVANE_CLI, which has to be set before the tests start. Tests
 * that need an application folder build it under a temporary folder, so they share no state and
 * can run in any order. Short runs go through runCli, which waits for the end; tests that
 * interrupt a run or redirect its output drive a QProcess themselves. Those that interrupt put an
 * archiver that hangs into the application folder and wait for its pid file, which tells them that
 * packing has begun.
 */
#include "archive/archiveextract.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A fixed prefix lets the tests work out the work folder's path beforehand. required() passes it
// as --prefix, and a test that needs a second plugin swaps this value in the list.
const QString kPrefix = u"plugin_777"_s;

// What one finished run left behind. The initial exitCode of -1 stays when the program did not
// start or did not end in time, and -2 stands for a crash, so neither can be mistaken for the 0, 1
// or 2 that the tests expect.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, at most two minutes. waitForFinished() is false both for a
// program that could not start and for one that is still running; either way the caller gets
// exitCode -1 and empty texts, and QProcess kills what still runs when it goes out of scope.
CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("CORVANE_CLI"), arguments);
    CliRun run;
    if (!process.waitForFinished(120000))
        return run;
    // QProcess::exitCode() means something after a normal exit alone, so a crash gets a value of
    // its own.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
#ifdef Q_OS_WIN
    // Text written to a file or pipe ends its lines in CR LF there.
    run.out.replace(u"\r\n"_s, u"\n"_s);
    run.err.replace(u"\r\n"_s, u"\n"_s);
#endif
    return run;
}

// Installs the smallest templates that a run needs here, with little around the placeholders, so
// that a test can compare a whole generated file. The expected texts in the tests repeat the
// characters around the placeholders, so a change here has to be made there too.
void writeTemplates(const corvane::test::TempAppFolder& app)
{
    // The two placeholders stand side by side: with branding off the second becomes nothing, and
    // the header is followed by just this template's line end.
    app.writeTemplate(u"plugin.php"_s, "<?php\r\n#PLUGIN_HEADER##BRANDING#\r\n");
    // The placeholders sit inside single quotes, so an apostrophe in an address has to arrive
    // escaped; bannerOptionsTurnBrandingOn checks that with "it's".
    app.writeTemplate(u"branding.txt"_s, "banner('#BRAND_IMAGE_URL#', '#BRAND_TARGET_URL#');");
    app.writeTemplate(u"style.css"_s, ".#PLUGIN_PREFIX# {}");
    app.writeTemplate(u"buttons.js"_s, "var menus = [#REPEATER_MENU#];");
    app.writeTemplate(u"menu_repeater.txt"_s, "['#DIRNAME#', [#REPEATER_IMAGE_ROW#]],");
    app.writeTemplate(u"readme.txt"_s, "=== #PLUGIN_NAME# ===");
    app.writeTemplate(u"custom-icon.png"_s, "icon");
}

// The options for a run that is complete apart from its images: the three required fields, plus
// the application folder and the prefix that keep the run inside the test's own folder. Callers
// append to the list. The name "My Plugin" is what makes the archive "my plugin.zip".
QStringList required(const corvane::test::TempAppFolder& app)
{
    return {u"--app-folder"_s, app.path(),         u"--prefix"_s,    kPrefix,       u"--name"_s,
            u"My Plugin"_s,    u"--description"_s, u"Adds images"_s, u"--author"_s, u"Ann"_s};
}

#ifndef Q_OS_WIN
// Runs the program with a terminal for its standard streams, as script(1)
// gives one, and returns what the terminal showed.
QByteArray runOnTerminal(const QStringList& arguments)
{
    // script(1) takes the command as one string for a shell, so each argument is put in single
    // quotes, and a quote inside it closes the string, adds an escaped quote and opens it again:
    // it's becomes 'it'\''s'. Without this, "My Plugin" would arrive as two arguments.
    QStringList quoted{qEnvironmentVariable("CORVANE_CLI")};
    quoted += arguments;
    for (QString& argument : quoted)
        argument = u'\'' + argument.replace(u"'"_s, u"'\\''"_s) + u'\'';
    QProcess process;
    // The record that script(1) keeps goes to /dev/null, as the terminal's text is also on its
    // standard output. Both streams of the program end up in that one text, because both are the
    // same terminal.
    process.start(u"script"_s, {u"-qec"_s, quoted.join(u' '), u"/dev/null"_s});
    if (!process.waitForFinished(120000))
        return "<timed out>";
    return process.readAllStandardOutput();
}
#endif

// Reads plugin.php from the work folder, not from the ZIP, so it shows what the latest run for
// kPrefix wrote there.
QString plugin(const corvane::test::TempAppFolder& app)
{
    return QString::fromUtf8(corvane::test::readFile(app.workFolder(kPrefix) + u"/plugin.php"_s));
}

} // namespace

// Qt Test calls the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without it. The platform conditions around the declarations have
// to match those around the definitions below, or the class does not link.
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void helpAndVersion();
    void generatesFromImagesFolder();
    void bannerOptionsTurnBrandingOn_data();
    void bannerOptionsTurnBrandingOn();
    void refusals_data();
    void refusals();
    void failuresExitWithOne();
    void warnsAboutLargeArchives();
    void saysWhatWasLeftOut();
    void strayReadmeIsNeverReplaced();
    void anotherPluginsArchiveIsKept();
#ifndef Q_OS_WIN
    // A closed pipe, /dev/full, links, a pipe and names in no encoding.
    void standardOutputThatFails_data();
    void standardOutputThatFails();
    void copySkipsWhatIsNoFileOrFolder();
#endif
    void overlappingImagesFolderIsRefused_data();
    void overlappingImagesFolderIsRefused();
#ifdef Q_OS_WIN
    void consoleControlCleansUp();
#else
    void stopSignalsCleanUp_data();
    void stopSignalsCleanUp();
#endif
    void archiverDiesWithTheProgram();
#ifndef Q_OS_WIN
    // A terminal made by script(1).
    void progressOnATerminal_data();
    void progressOnATerminal();
#endif
    void openMakesTheNextVersion_data();
    void openMakesTheNextVersion();
    void openRefuses_data();
    void openRefuses();
#ifndef Q_OS_WIN
    void secondRunOnTheSameWorkFolder();
#endif
    void openKeepsDirectoryNames();
};

// Both options have to work on their own, without an application folder or the required fields.
void TestCli::helpAndVersion()
{
    const CliRun help = runCli({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(u"--images"_s));
    QVERIFY(help.out.contains(u"--plugin-version"_s));
    const CliRun version = runCli({u"--version"_s});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith(u"corvane-cli "_s));
}

// Follows one complete run from an images folder to the archive and compares the generated files
// character by character, so a change to the header, the defaults or the line ends shows up here.
void TestCli::generatesFromImagesFolder()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QTemporaryDir images;
    // b.png is written before a.png, while the expected buttons.js lists a.png first: the order
    // there goes by name, not by creation.
    corvane::test::writeImage(images.filePath(u"Buy Now/b.png"_s));
    corvane::test::writeImage(images.filePath(u"Buy Now/a.png"_s));
    corvane::test::writeFile(images.filePath(u"Buy Now/.hidden-note"_s), "h");

    const CliRun run = runCli(required(app) << u"--images"_s << images.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString archive = app.outputFolder() + u"/my plugin.zip"_s;
    // Standard output holds the archive's path and nothing else, so a script can take it as it is.
    // Notes and warnings go to standard error.
    QCOMPARE(run.out, QDir::toNativeSeparators(archive) + u'\n');
    QVERIFY(QFileInfo(archive).size() > 0);
    // Hidden entries are copied too, though the plugin leaves them out and says so.
    QVERIFY(QFileInfo::exists(app.workFolder(kPrefix) + u"/Buy Now/.hidden-note"_s));
    QVERIFY2(run.err.contains(u"Left out 1 entry"_s) &&
                 run.err.contains(u"\"Buy Now/.hidden-note\""_s),
             qPrintable(run.err));
    // The file name without its ending, capitalised, becomes the button's text: a.png gives 'A'.
    // The rows of a group are joined by a comma and CR LF.
    QCOMPARE(QString::fromUtf8(corvane::test::readFile(app.workFolder(kPrefix) + u"/buttons.js"_s)),
             u"var menus = [['Buy Now', [{text: 'A', value: 'a.png', width: 1, height: 1},\r\n"
             u"{text: 'B', value: 'b.png', width: 1, height: 1}]],\r\n];\r\n\r\n"_s);
    // The window's initial texts are the defaults; branding stays off. The
    // web addresses, left at the hint, are published empty, and stderr says so.
    QCOMPARE(plugin(app), u"<?php\r\n/*\r\nPlugin Name: My Plugin\r\nPlugin URI: \r\n"
                          u"Description: Adds images\r\nVersion: 1.0\r\n"
                          u"Requires at least: 6.1\r\nRequires PHP: 5.6.20\r\nAuthor: Ann\r\n"
                          u"Author URI: \r\nLicense: GPL\r\n"
                          u"License URI: https://www.gnu.org/licenses/gpl.html\r\n"
                          u"Text Domain: "_s +
                              kPrefix + u"\r\n*/\r\n\r\n\r\n"_s);
    QVERIFY2(run.err.contains(u"The Plugin URI and the Author URL were only \"http://www.\": "
                              u"published empty, so WordPress shows no link for them.\n"_s),
             qPrintable(run.err));
}

// Giving both banner options has to have the same effect with and without --branding, so the two
// rows expect the same banner. In the expected text \\' is C++ for \', the escaped apostrophe of a
// single-quoted PHP string.
void TestCli::bannerOptionsTurnBrandingOn_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("banner");
    const QStringList both{u"--banner-url"_s, u"http://b.test/x.png"_s, u"--banner-link"_s,
                           u"http://l.test/it's"_s};
    QTest::newRow("both banner options")
        << both << u"banner('http://b.test/x.png', 'http://l.test/it\\'s');"_s;
    QTest::newRow("--branding and both")
        << QStringList{u"--branding"_s} + both
        << u"banner('http://b.test/x.png', 'http://l.test/it\\'s');"_s;
}

void TestCli::bannerOptionsTurnBrandingOn()
{
    QFETCH(QStringList, options);
    QFETCH(QString, banner);
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    // An existing work folder, even an empty one, lets a run go ahead without --images.
    // failuresExitWithOne shows what happens without it.
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    const CliRun run = runCli(required(app) + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(plugin(app).contains(banner), qPrintable(plugin(app)));
}

// The rows end with exit code 2, for a request that is refused before any work starts. The message
// is looked for anywhere in standard error, so some rows hold just the part that matters to them.
void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Follows the message when an option is missing, unknown or has an unusable form. The rows for
    // fields that are not filled in properly expect no such line.
    const QString hint = u"Try 'corvane-cli --help' for more information.\n"_s;
    QTest::newRow("no name") << QStringList{u"--description"_s, u"d"_s, u"--author"_s, u"a"_s} << 2
                             << u"corvane-cli: missing the required option --name\n"_s + hint;
    QTest::newRow("no options at all")
        << QStringList() << 2
        << u"corvane-cli: missing the required options --name, --description and --author\n"_s +
               hint;
    // All required options are present, so the refusal has to come from --license: an empty value
    // given by the user replaces the default and is not quietly ignored.
    QTest::newRow("empty default overridden")
        << QStringList{u"--name"_s,   u"n"_s, u"--description"_s, u"d"_s,
                       u"--author"_s, u"a"_s, u"--license"_s,     QString()}
        << 2 << u"corvane-cli: Please complete all fields.\n"_s;
    // The plugin's header holds one field on each line, so a line break in the name would let its
    // second half begin a header line of its own.
    QTest::newRow("line break in the name")
        << QStringList{u"--name"_s, u"a\nb"_s, u"--description"_s, u"d"_s, u"--author"_s, u"a"_s}
        << 2 << u"corvane-cli: --name must be a single line\n"_s + hint;
    // This value begins like a valid prefix. The work folder is plugin/<prefix> in the application
    // folder, so plugin/plugin_1/../../x would lead to x directly in the application folder,
    // outside plugin.
    QTest::newRow("prefix with a path")
        << QStringList{u"--name"_s,   u"n"_s, u"--description"_s, u"d"_s,
                       u"--author"_s, u"a"_s, u"--prefix"_s,      u"plugin_1/../../x"_s}
        << 2 << u"--prefix must be"_s;
    QTest::newRow("unknown option")
        << QStringList{u"--nme"_s, u"x"_s} << 2 << u"corvane-cli: Unknown option 'nme'.\n"_s + hint;
    QTest::newRow("missing value") << QStringList{u"--name"_s} << 2 << u"name"_s;
    QTest::newRow("images folder that does not exist")
        << QStringList{u"--name"_s,   u"n"_s, u"--description"_s, u"d"_s,
                       u"--author"_s, u"a"_s, u"--images"_s,      u"/nonexistent/pictures"_s}
        << 2
        << u"corvane-cli: --images: "_s + QDir::toNativeSeparators(u"/nonexistent/pictures"_s) +
               u" does not exist\n"_s + hint;
    // Spaces alone pass as a given option but count as an empty field, so this row gets the
    // message for incomplete fields and not the one for a missing option.
    QTest::newRow("name of spaces")
        << QStringList{u"--name"_s, u"   "_s, u"--description"_s, u"d"_s, u"--author"_s, u"a"_s}
        << 2 << u"corvane-cli: Please complete all fields.\n"_s;
    // A banner left at the hint would load "http://www." as an image on every admin page.
    const QStringList fields{u"--name"_s, u"n"_s,        u"--description"_s,
                             u"d"_s,      u"--author"_s, u"a"_s};
    // Both banner addresses still have their initial text, so both complaints are expected, in
    // this order and each on its own line after the general one.
    QTest::newRow("--branding alone")
        << fields + QStringList{u"--branding"_s} << 2
        << u"corvane-cli: Please complete all fields.\ncorvane-cli: The banner URL is still "
           u"\"http://www.\": give the address of the banner image.\ncorvane-cli: The banner's "
           u"link is still \"http://www.\": give the address that the banner links to.\n"_s;
    // One banner option is enough to turn branding on, which makes the other one required. This
    // row and the next check that the complaint names the address that is still missing.
    QTest::newRow("--banner-url alone")
        << fields + QStringList{u"--banner-url"_s, u"http://b.test/x.png"_s} << 2
        << u"corvane-cli: Please complete all fields.\ncorvane-cli: The banner's link is still"_s;
    QTest::newRow("--banner-link alone")
        << fields + QStringList{u"--banner-link"_s, u"http://l.test/"_s} << 2
        << u"corvane-cli: Please complete all fields.\ncorvane-cli: The banner URL is still"_s;
}

// Runs a refused command line and checks that it left no trace: nothing on standard output and
// nothing in the folder that holds the work folders.
void TestCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    corvane::test::TempAppFolder app;
    // No templates are installed in this application folder, so the expected messages have to come
    // up without them.
    const CliRun run = runCli(QStringList{u"--app-folder"_s, app.path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(QDir(app.path() + u"/plugin"_s).isEmpty());
}

// Exit code 1 stands for a run that was asked for correctly but could not be carried out, as
// opposed to the 2 of refusals().
void TestCli::failuresExitWithOne()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    // No --images and no work folder: nothing can be written.
    const CliRun run = runCli(required(app));
    QCOMPARE(run.exitCode, 1);
    // The message has to name the folder that was looked for and the option that would fill it, so
    // that the user knows what to do next.
    QVERIFY2(run.err.contains(QDir::toNativeSeparators(app.workFolder(kPrefix))) &&
                 run.err.contains(u"--images"_s),
             qPrintable(run.err));
    QVERIFY(run.out.isEmpty());

    // A failed run must not leave an empty work folder, because the next run would take that as
    // permission to go ahead without images.
    QVERIFY(!QFileInfo::exists(app.workFolder(kPrefix)));
}

void TestCli::warnsAboutLargeArchives()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    // Random bytes hardly compress, so 3 MiB of them keep the ZIP above the limit of 2 MB. The
    // fixed seed makes each run of the test use the same bytes, and the size is a multiple of
    // four, so filling 786432 values of 32 bits leaves no byte unset.
    QByteArray noise(3 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    // The image goes straight into the work folder, which is why the run needs no --images. The
    // noise follows the bytes of a real image, so that the content still passes for the PNG that
    // its name promises.
    corvane::test::writeFile(app.workFolder(kPrefix) + u"/Photos/big.png"_s,
                             corvane::test::ImageBytes(u"big.png"_s) + noise);

    const CliRun run = runCli(required(app));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(u"larger than 2 MB"_s), qPrintable(run.err));
    // The warning changes neither the exit code nor standard output, which still holds the single
    // line with the path.
    QCOMPARE(run.out.count(u'\n'), 1);
}

// Compares everything a run writes to standard error, so the order of the messages is checked as
// well as their wording.
void TestCli::saysWhatWasLeftOut()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QTemporaryDir images;
    // Windows holds no line break in a name; the fifth name past those shown
    // is only counted either way.
#ifdef Q_OS_WIN
    const char* last = "G/h.txt";
#else
    const char* last = "G/line\nbreak.txt";
#endif
    // Nine files, of which G/a.png alone has the name of an image in a group. The other eight are
    // left out: five are named, and G/g.txt, the last one in G and notes.txt make up the "3 more".
    for (const char* name : {"G/a.png", "G/b.svg", "G/c.txt", "G/d.php", "G/e.txt", "G/f.txt",
                             "G/g.txt", last, "notes.txt"})
        corvane::test::writeFile(images.filePath(QString::fromUtf8(name)), "x");
    const CliRun run = runCli(required(app) << u"--images"_s << images.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // One line: the count and the first few names, a line break shown as "?".
    // The one image is no picture at all, which the next line says.
    QCOMPARE(
        run.err,
        u"corvane-cli: Left out 8 entries of the images folder that are not images of a "
        u"group: \"G/b.svg\", \"G/c.txt\", \"G/d.php\", \"G/e.txt\", \"G/f.txt\" and 3 "
        u"more.\n"
        u"corvane-cli: Not published (1), rename or replace them to publish them: \"G/a.png\": "
        u"its content is no PNG image, though its name says so: a browser would show nothing.\n"
        u"corvane-cli: The Plugin URI and the Author URL were only \"http://www.\": "
        u"published empty, so WordPress shows no link for them.\n"
        u"corvane-cli: The plugin's prefix is plugin_777: give --prefix plugin_777 again, or "
        u"--open with this ZIP, to make its next version, which WordPress installs over this "
        u"one.\n"_s);

    // The second case is a plugin without image groups. With both web addresses given, the note
    // about empty addresses has no cause, so two lines remain.
    corvane::test::TempAppFolder empty;
    writeTemplates(empty);
    QVERIFY(QDir().mkpath(empty.workFolder(kPrefix)));
    const CliRun none = runCli(required(empty) << u"--uri"_s << u"https://example.org/p"_s
                                               << u"--author-url"_s << u"https://ann.test/"_s);
    QVERIFY2(none.exitCode == 0, qPrintable(none.err));
    QVERIFY2(none.err.startsWith(u"corvane-cli: The plugin has no image groups"_s) &&
                 none.err.count(u'\n') == 2,
             qPrintable(none.err));
}

// The user's README.txt beside the groups and the plugin's readme.txt are one
// file on Windows: the run stops before it writes anything, names the file
// and says what to do, on every platform alike.
void TestCli::strayReadmeIsNeverReplaced()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QTemporaryDir images;
    // One proper group is there, so the README.txt beside it is the one thing that can stop this
    // run.
    corvane::test::writeFile(images.filePath(u"G/a.png"_s), "x");
    corvane::test::writeFile(images.filePath(u"README.txt"_s), "my notes");
    const CliRun run = runCli(required(app) << u"--images"_s << images.path());
    QCOMPARE(run.exitCode, 1);
    // The path in the message is that of the copy in the work folder, the place where the two
    // names would meet.
    const QString readme = app.workFolder(kPrefix) + u"/README.txt"_s;
    QVERIFY2(run.err.contains(QDir::toNativeSeparators(readme)) &&
                 run.err.contains(u"readme.txt"_s) &&
                 run.err.contains(u"Rename README.txt or move it away from the image groups"_s),
             qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // The work folder this run made is gone again; the images folder is as it was.
    QVERIFY(!QFileInfo::exists(app.workFolder(kPrefix)));
    QCOMPARE(corvane::test::readFile(images.filePath(u"README.txt"_s)), "my notes"_ba);
    QVERIFY(QDir(app.outputFolder()).isEmpty());

    // Moved away, the next run makes the plugin, whose ZIP holds the exact
    // generated name (the archive check compares the names asked for).
    QVERIFY(QFile::remove(images.filePath(u"README.txt"_s)));
    const CliRun again = runCli(required(app) << u"--images"_s << images.path());
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    // The folder is listed and the names compared, because a test for existence would also accept
    // README.txt on a file system that ignores case.
    QVERIFY(QDir(app.workFolder(kPrefix)).entryList(QDir::Files).contains(u"readme.txt"_s));
}

// Two plugins with the same name ask for the same archive name. The prefix tells them apart, so
// the second run has to choose another file name and say so.
void TestCli::anotherPluginsArchiveIsKept()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    QVERIFY(QDir().mkpath(app.workFolder(u"plugin_778"_s)));
    const CliRun first = runCli(required(app));
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const QString archive = app.outputFolder() + u"/my plugin.zip"_s;
    const QByteArray firstBytes = corvane::test::readFile(archive);

    QStringList arguments = required(app);
    // Finds the prefix by its value, which occurs once in the list, so the order of the options in
    // required() does not matter here.
    arguments[arguments.indexOf(kPrefix)] = u"plugin_778"_s;
    const CliRun second = runCli(arguments);
    QVERIFY2(second.exitCode == 0, qPrintable(second.err));
    QCOMPARE(second.out,
             QDir::toNativeSeparators(app.outputFolder() + u"/my plugin (2).zip"_s) + u'\n');
    QVERIFY2(second.err.contains(u"\"my plugin.zip\" holds another plugin (plugin_777) and stays "
                                 u"as it is; this plugin's ZIP is \"my plugin (2).zip\".\n"_s),
             qPrintable(second.err));
    // Comparing the bytes shows that the first archive was not even written again with the same
    // name and size.
    QCOMPARE(corvane::test::readFile(archive), firstBytes);
}

#ifndef Q_OS_WIN
// Two ways for a write to fail: /dev/full opens normally and then reports a full disk, while a
// pipe without a reader also raises SIGPIPE, which ends a process that does not deal with it.
void TestCli::standardOutputThatFails_data()
{
    QTest::addColumn<bool>("closedPipe");
    QTest::newRow("full device") << false;
    QTest::newRow("closed pipe") << true;
}
#endif

#ifndef Q_OS_WIN
// The path on standard output is the run's result for a script, so failing to write it has to
// count as a failure, even though the archive could be made.
void TestCli::standardOutputThatFails()
{
    QFETCH(bool, closedPipe);
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    QProcess process;
    int pipeEnds[2] = {-1, -1};
    // The reading end has to be closed before the program starts. Otherwise the child would
    // inherit a copy of it, the pipe would still have a reader and the write would succeed.
    if (closedPipe) {
        // The reading end is gone before anything is written.
        QCOMPARE(::pipe(pipeEnds), 0);
        ::close(pipeEnds[0]);
        const int writeEnd = pipeEnds[1];
        // Runs in the child just before the program is loaded, after QProcess has set up its own
        // channels, so this descriptor is the one that stays. Nothing beyond simple system calls
        // such as dup2() is allowed at that point.
        process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
    } else {
        process.setStandardOutputFile(u"/dev/full"_s);
    }
    process.start(qEnvironmentVariable("CORVANE_CLI"), required(app));
    if (closedPipe)
        ::close(pipeEnds[1]);
    QVERIFY(process.waitForFinished(120000));
    // Ended by SIGPIPE, the program would be reported as a crash here, so it has to survive the
    // signal and report the failed write itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains(u"standard output"_s), qPrintable(err));
}
#endif

#ifndef Q_OS_WIN
// Puts four entries that must not be copied around one plain file, and expects the run to succeed
// with that file and to name the others.
void TestCli::copySkipsWhatIsNoFileOrFolder()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QTemporaryDir outside;
    // The target of the link lies outside the images folder. Following the link would publish a
    // file that the user never put there.
    corvane::test::writeFile(outside.filePath(u"shadow.png"_s), "secret");
    QTemporaryDir images;
    corvane::test::writeFile(images.filePath(u"G/a.png"_s), "a");
    QVERIFY(QFile::link(outside.filePath(u"shadow.png"_s), images.filePath(u"G/link.png"_s)));
    QVERIFY(QFile::link(outside.path(), images.filePath(u"Linked folder"_s)));
    // Opening a pipe to read it waits until somebody writes to it, so a copy that treated this
    // entry as a file would hang.
    QCOMPARE(mkfifo(QFile::encodeName(images.filePath(u"G/pipe.png"_s)).constData(), 0600), 0);
    // The byte E9 is "é" in Latin-1 but not valid UTF-8 before a dot. No QString stands for such a
    // name, so the file is made with open() from the raw bytes, and the message is expected to
    // show U+FFFD in that place.
    const QByteArray undecodable = QFile::encodeName(images.filePath(u"G/"_s)) + "caf\xe9.png";
    const int fd = ::open(undecodable.constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);

    const CliRun run = runCli(required(app) << u"--images"_s << images.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString work = app.workFolder(kPrefix);
    // QDir::System is needed for the check to mean anything: without it the listing would pass
    // over a pipe that had been copied.
    QCOMPARE(QDir(work + u"/G"_s)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{u"a.png"_s});
    QVERIFY(!QFileInfo::exists(work + u"/Linked folder"_s));
    for (const QString& named :
         {u"\"G/link.png\" (a symbolic link)"_s, u"\"Linked folder\" (a symbolic link)"_s,
          u"\"G/pipe.png\""_s, u"\"G/caf\uFFFD.png\" (its name cannot be read as text"_s})
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
    // The four are the two links, the pipe and the undecodable name. Qt Test's later clean-up is
    // not involved in this count; a.png is copied and so is not part of it.
    QVERIFY(run.err.startsWith(u"corvane-cli: Not copied from the images folder (4): "_s));
    // Removed by its raw bytes, since the temporary folder deletes its content by QString names,
    // which cannot express this one.
    QCOMPARE(::unlink(undecodable.constData()), 0);
}
#endif

// The rows cover the ways two folders can overlap: the same as the work folder, inside the
// application folder, equal to it, and around it.
void TestCli::overlappingImagesFolderIsRefused_data()
{
    QTest::addColumn<QString>("source"); // relative to the application folder
    QTest::newRow("the work folder") << u"plugin/plugin_777"_s;
    QTest::newRow("inside the application folder") << u"output"_s;
    QTest::newRow("the application folder") << u"."_s;
    QTest::newRow("containing the application folder") << u".."_s;
}

void TestCli::overlappingImagesFolderIsRefused()
{
    QFETCH(QString, source);
    // The application folder is made one level down, so that the row ".." means this test's own
    // folder and not the system's folder for temporary files.
    QTemporaryDir parent;
    const QString appPath = parent.filePath(u"app"_s);
    const QString work = appPath + u"/plugin/"_s + kPrefix;
    corvane::test::writeFile(work + u"/G/a.png"_s, "a");
    corvane::test::writeFile(appPath + u"/output/older.zip"_s, "older");
    const CliRun run = runCli({u"--app-folder"_s, appPath, u"--prefix"_s, kPrefix, u"--name"_s,
                               u"n"_s, u"--description"_s, u"d"_s, u"--author"_s, u"a"_s,
                               u"--images"_s, appPath + u'/' + source});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(u"application folder"_s), qPrintable(run.err));
    // The listings before and after have to agree: nothing was copied into the work folder,
    // nothing removed from it, and the older archive is still the one file in output.
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"G"_s});
    QCOMPARE(QDir(work + u"/G"_s).entryList(QDir::Files), QStringList{u"a.png"_s});
    QCOMPARE(QDir(appPath + u"/output"_s).entryList(QDir::Files), QStringList{u"older.zip"_s});
}

#ifdef Q_OS_WIN
void TestCli::consoleControlCleansUp()
{
    // Ctrl+C in corvane-cli's console stops the run as SIGINT does on Linux.
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    const QString archiver =
        corvane::test::installFakeArchiver(app.path(), corvane::test::FakeArchiverMode::Hang);
    // An archive from an earlier run under the same name, to show later that a stopped run does
    // not touch it.
    corvane::test::writeFile(app.outputFolder() + u"/my plugin.zip"_s, "older");
    QTemporaryDir images;
    corvane::test::writeFile(images.filePath(u"G/a.png"_s), "a");

    QProcess process;
    // A console of its own, which this test then joins to press Ctrl+C in it.
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NEW_CONSOLE; });
    process.start(qEnvironmentVariable("CORVANE_CLI"), required(app)
                                                           << u"--images"_s << images.path());
    // The pid file appears once the archiver runs. Waiting for content and not just for the file
    // avoids reading it between its creation and the writing of the number.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(archiver + u".pid"_s).size() > 0, 60000);
    const qint64 archiverPid = corvane::test::readFile(archiver + u".pid"_s).trimmed().toLongLong();
    // A process can be attached to one console at most, so the test has to leave its own before it
    // can join the program's.
    FreeConsole();
    QVERIFY(AttachConsole(static_cast<DWORD>(process.processId())));
    SetConsoleCtrlHandler(nullptr, TRUE); // the event reaches this test too
    // Group 0 addresses all processes that share the console, which now include this test.
    QVERIFY(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    QVERIFY(process.waitForFinished(20000));
    // The test leaves the program's console first and accepts Ctrl+C again afterwards, so that a
    // late event from there cannot end it.
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, FALSE);

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 128 plus 2, the number of SIGINT, so that a script sees the same code on each platform.
    QCOMPARE(process.exitCode(), 130);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // Told at once, in UTF-8 as every other line to a pipe (not in the ANSI
    // code page, which has no "…" or writes it as another byte).
    QVERIFY2(err.contains(u"corvane-cli: Stopping…\r\n"_s), qPrintable(err));
    QVERIFY2(err.contains(u"Stopped by Ctrl+C"_s), qPrintable(err));
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(corvane::test::processGone(archiverPid), 10000);
    QVERIFY(!QFileInfo::exists(app.workFolder(kPrefix)));
    // Hidden files are listed as well, so a partial archive left under a hidden name would be
    // noticed.
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"my plugin.zip"_s});
    QCOMPARE(corvane::test::readFile(app.outputFolder() + u"/my plugin.zip"_s), "older"_ba);
}
#else
void TestCli::stopSignalsCleanUp_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

// Stops a run in the middle of packing and checks three things: that the user is told at once,
// that the exit code names the signal, and that the folders look as they did before.
void TestCli::stopSignalsCleanUp()
{
    QFETCH(int, signal);
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    // An archiver in the application folder that leaves a partial archive,
    // says who it is, and hangs.
    const QString archiver = app.path() + u"/7za"_s;
    // It ignores SIGTERM, so that the run goes on for a while after the signal.
    corvane::test::writeFile(archiver, "#!/bin/sh\ntrap '' TERM\nprintf junk > \"$5\"\n"
                                       "echo $$ > \"$0.pid\"\nexec sleep 600\n");
    // The script can be started once it has this permission. It writes the pid after the junk, so
    // the partial archive exists by the time the test sees the pid. exec keeps the process number,
    // so the pid is that of the sleeping process, and an ignored signal stays ignored across it.
    QFile::setPermissions(archiver, QFile::permissions(archiver) | QFileDevice::ExeOwner);
    corvane::test::writeFile(app.outputFolder() + u"/my plugin.zip"_s, "older");
    QTemporaryDir images;
    corvane::test::writeFile(images.filePath(u"G/a.png"_s), "a");

    QProcess process;
    process.start(qEnvironmentVariable("CORVANE_CLI"), required(app)
                                                           << u"--images"_s << images.path());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(archiver + u".pid"_s).size() > 0, 60000);
    const pid_t archiverPid = corvane::test::readFile(archiver + u".pid"_s).trimmed().toInt();
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
    // Said at once, while the archiver is still being ended.
    QByteArray err;
    // Reading takes the bytes out of QProcess, so each attempt adds them to err; otherwise a
    // message that arrives in two pieces would never match, and the final check would miss its
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(
        (err += process.readAllStandardError()).contains(u"corvane-cli: Stopping…\n"_s.toUtf8()),
        1500);
    // Shows that the message came while the run was still busy ending the archiver, and not as
    // part of its last words.
    QCOMPARE(process.state(), QProcess::Running);
    QVERIFY(process.waitForFinished(20000));
    err += process.readAllStandardError();
    const QByteArray stopped = QByteArray("corvane-cli: Stopped by ") +
                               (signal == SIGINT ? "SIGINT" : "SIGTERM") +
                               "; nothing was published\n";
    QVERIFY2(err.endsWith(stopped), err.constData());

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The shell's convention for a run ended by a signal: 130 for SIGINT and 143 for SIGTERM, here
    // returned by a normal exit.
    QCOMPARE(process.exitCode(), 128 + signal);
    QVERIFY(process.readAllStandardOutput().isEmpty());
    // Polled, because the archiver's process may vanish from the system a little later than the
    // program that started it.
    QTRY_VERIFY_WITH_TIMEOUT(corvane::test::processGone(archiverPid), 10000);
    // The work folder it made from --images is gone, the older archive stays.
    QVERIFY(!QFileInfo::exists(app.workFolder(kPrefix)));
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"my plugin.zip"_s});
    QCOMPARE(corvane::test::readFile(app.outputFolder() + u"/my plugin.zip"_s), "older"_ba);
}
#endif

#ifndef Q_OS_WIN
// A shell script stands in for the archiver that hangs.
void TestCli::secondRunOnTheSameWorkFolder()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    const QString archiver = app.path() + u"/7za"_s;
    corvane::test::writeFile(archiver, "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 600\n");
    QFile::setPermissions(archiver, QFile::permissions(archiver) | QFileDevice::ExeOwner);
    QTemporaryDir images;
    corvane::test::writeImage(images.filePath(u"G/a.png"_s));

    QProcess first;
    first.start(qEnvironmentVariable("CORVANE_CLI"), required(app));
    // From here on the first run is known to be packing, so the second one meets it at work and
    // not before or after.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(archiver + u".pid"_s).size() > 0, 60000);
    // Taken while the process runs, since QProcess reports 0 once it has ended, and the second
    // run's message is compared with this number.
    const qint64 firstPid = first.processId();
    // If this run were let through, it would hang in the same archiver until runCli gives up, and
    // its exit code would be -1.
    const CliRun second = runCli(required(app) << u"--images"_s << images.path());
    // The first run is ended before the results are checked, so a failed check does not leave the
    // test with a run still packing.
    QCOMPARE(::kill(static_cast<pid_t>(firstPid), SIGTERM), 0);
    QVERIFY(first.waitForFinished(20000));

    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.err.contains(u"Another run of Corvane (process %1)"_s.arg(firstPid)),
             qPrintable(second.err));
    // It copied nothing into the folder that the first run was packing.
    QCOMPARE(QDir(app.workFolder(kPrefix)).entryList({u"G"_s}, QDir::Dirs), QStringList());
}
#endif

// Unlike the tests for stop signals, this one gives the program no chance to clean up: the
// archiver has to end although its parent can no longer do anything about it.
void TestCli::archiverDiesWithTheProgram()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    const QString archiver =
        corvane::test::installFakeArchiver(app.path(), corvane::test::FakeArchiverMode::Hang);

    QProcess process;
    process.start(qEnvironmentVariable("CORVANE_CLI"), required(app));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(archiver + u".pid"_s).size() > 0, 60000);
    const qint64 archiverPid = corvane::test::readFile(archiver + u".pid"_s).trimmed().toLongLong();
    // SIGKILL, or TerminateProcess on Windows: nothing of the program runs any more.
    process.kill();
    QVERIFY(process.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(corvane::test::processGone(archiverPid), 10000);
}

#ifndef Q_OS_WIN
// The same run with and without --quiet, where the stages are the one thing that may differ.
void TestCli::progressOnATerminal_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::newRow("stages shown") << false;
    QTest::newRow("--quiet") << true;
}

void TestCli::progressOnATerminal()
{
    QFETCH(bool, quiet);
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QTemporaryDir images;
    corvane::test::writeImage(images.filePath(u"Buy Now/a.png"_s));
    QStringList arguments = required(app) << u"--images"_s << images.path();
    if (quiet)
        arguments << u"--quiet"_s;

    // A terminal is needed because a run through runCli has pipes for its streams, and
    // saysWhatWasLeftOut shows that no stage text appears there.
    const QByteArray shown = runOnTerminal(arguments);

    // Each stage rewrites the one line; the messages and the path come after it.
    for (const char* stage :
         {"\rcorvane-cli: copying the images folder…", "\rcorvane-cli: writing the plugin's files…",
          "\rcorvane-cli: packing 6 files with 7-Zip…"})
        QVERIFY2(shown.contains(stage) != quiet, shown.constData());
    // Checked in both rows: --quiet silences the stages, not the result. This also catches a run
    // that timed out, whose placeholder text contains no stage and would pass the loop above with
    // --quiet.
    QVERIFY2(
        shown.contains(QDir::toNativeSeparators(app.outputFolder() + u"/my plugin.zip"_s).toUtf8()),
        shown.constData());
    QVERIFY(QFileInfo::exists(app.outputFolder() + u"/my plugin.zip"_s));
}
#endif

// The rows vary where the images come from: the ZIP alone, a new folder that replaces them, or the
// work folder of the earlier run.
void TestCli::openMakesTheNextVersion_data()
{
    QTest::addColumn<bool>("workFolderGone");
    QTest::addColumn<bool>("newImages");
    QTest::newRow("ZIP of another machine") << true << false;
    QTest::newRow("ZIP and new images") << true << true;
    QTest::newRow("work folder still there") << false << false;
}

// Makes version 1.0 with all details and then 1.1 from its ZIP with just --open and the new
// version number, so that everything else has to come from the first archive.
void TestCli::openMakesTheNextVersion()
{
    QFETCH(bool, workFolderGone);
    QFETCH(bool, newImages);
    corvane::test::TempAppFolder app;
    // The real templates are used here. The esc_url() lines expected below come from them, while
    // the small ones from writeTemplates() print the banner addresses in another form.
    app.installShippedTemplates();
    QTemporaryDir images;
    corvane::test::writeImage(images.filePath(u"Old/a.png"_s));
    corvane::test::writeImage(images.filePath(u"Kept/b.png"_s));
    const CliRun first = runCli(required(app) << u"--images"_s << images.path() << u"--uri"_s
                                              << u"https://example.org/p"_s << u"--banner-url"_s
                                              << u"https://example.org/b.png"_s
                                              << u"--banner-link"_s << u"https://example.org/"_s);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const QString zip = first.out.trimmed();
    if (workFolderGone)
        QVERIFY(QDir(app.workFolder(kPrefix)).removeRecursively());
    // Neither the name, the description, the author nor the prefix is given again.
    QStringList arguments{u"--app-folder"_s,     app.path(), u"--open"_s, zip,
                          u"--plugin-version"_s, u"1.1"_s};
    QTemporaryDir next;
    // The new folder keeps one group, adds another and lacks "Old", so the result tells replacing
    // the images apart from merging them.
    if (newImages) {
        corvane::test::writeImage(next.filePath(u"Kept/b.png"_s));
        corvane::test::writeImage(next.filePath(u"New/c.png"_s));
        arguments << u"--images"_s << next.path();
    }

    const CliRun run = runCli(arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The same path as before: the archive holds the same plugin, so it is replaced and no "my
    // plugin (2).zip" appears.
    QCOMPARE(run.out.trimmed(), zip);
    const QString php = plugin(app);
    for (const QString& line :
         {u"Plugin Name: My Plugin\r\n"_s, u"Plugin URI: https://example.org/p\r\n"_s,
          u"Version: 1.1\r\n"_s, u"Author: Ann\r\n"_s, u"Author URI: \r\n"_s,
          u"esc_url( 'https://example.org/b.png' )"_s, u"esc_url( 'https://example.org/' )"_s})
        QVERIFY2(php.contains(line), qPrintable(line));
    QVERIFY2(
        run.err.contains(u"corvane-cli: Opened plugin_777 (\"My Plugin\", version 1.0) from "_s),
        qPrintable(run.err));
    // The note about restoring has to appear exactly when the work folder was deleted, also when
    // new images are given.
    QCOMPARE(run.err.contains(u"restored from it"_s), workFolderGone);
    const QStringList groups =
        QDir(app.workFolder(kPrefix)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // With new images the groups are those of the new folder, Kept and New; without them they are
    // those of the first run, Kept and Old.
    const QStringList expected =
        newImages ? QStringList{u"Kept"_s, u"New"_s} : QStringList{u"Kept"_s, u"Old"_s};
    QCOMPARE(groups, expected);
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files), QStringList{u"my plugin.zip"_s});
}

// The column "what" selects how openRefuses() prepares the case. <path> in a message stands for
// the temporary path, which is not known until the test runs.
void TestCli::openRefuses_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    const QString hint = u"\nTry 'corvane-cli --help' for more information.\n"_s;
    QTest::newRow("a plugin Corvane did not make")
        << u"foreign"_s
        << u"corvane-cli: <path> is not a plugin that Corvane made: its name is not "
           u"\"plugin_\" followed by digits\n"_s;
    QTest::newRow("nothing there")
        << u"missing"_s << u"corvane-cli: --open: <path> does not exist"_s + hint;
    QTest::newRow("with --prefix")
        << u"prefix"_s << u"corvane-cli: --prefix cannot be given with --open"_s;
}

void TestCli::openRefuses()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    corvane::test::TempAppFolder app;
    app.installShippedTemplates();
    QTemporaryDir elsewhere;
    QString path = elsewhere.filePath(u"hello-dolly"_s);
    // The other two rows leave this path uncreated. The row with --prefix therefore also checks
    // that the clash of the two options is reported although the path does not exist.
    if (what == u"foreign")
        corvane::test::writeFile(path + u"/plugin.php"_s, "<?php\n/*\nPlugin Name: Dolly\n*/\n");
    QStringList arguments{u"--app-folder"_s, app.path(), u"--open"_s, path};
    if (what == u"prefix")
        arguments << u"--prefix"_s << kPrefix;

    const CliRun run = runCli(arguments);

    QCOMPARE(run.exitCode, 2);
    QVERIFY2(
        run.err.contains(QString(message).replace(u"<path>"_s, QDir::toNativeSeparators(path))),
        qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(QDir(app.path() + u"/plugin"_s).isEmpty());
    QVERIFY(QDir(app.outputFolder()).isEmpty());
}

// A plugin made with --directory-names keeps its published names through
// --open without the switch; an icon given beside --open is the one used.
void TestCli::openKeepsDirectoryNames()
{
    corvane::test::TempAppFolder app;
    app.installShippedTemplates();
    QTemporaryDir images;
    // Real pictures from the source tree, because the test compares icons by their bytes and needs
    // two that differ.
    const QString samples = corvane::test::sourceDir() + u"/samples"_s;
    corvane::test::writeFile(images.filePath(u"Buy Now/green (1).png"_s),
                             corvane::test::readFile(samples + u"/Arrows/arrow-left.png"_s));
    const CliRun first =
        runCli(required(app) << u"--images"_s << images.path() << u"--directory-names"_s);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const QString zip = first.out.trimmed();
    const QStringList published = corvane::ArchiveFileNames(zip);
    // The two filters are applied one after the other, so a single entry has to contain both
    // parts: the folder "Buy Now" as buy-now- and the file "green (1)" as green-1-.
    QVERIFY2(!published.filter(u"/buy-now-"_s).filter(u"/green-1-"_s).isEmpty(),
             qPrintable(published.join(u' ')));
    QVERIFY(published.filter(u" "_s).isEmpty());
    // Kept for comparison: this is the icon that a run without --icon puts in the work folder.
    const QByteArray drawnIcon =
        corvane::test::readFile(app.workFolder(kPrefix) + u"/custom-icon.png"_s);

    // With the work folder gone, the ZIP is the one source left for the names, the images and the
    // settings.
    QVERIFY(QDir(app.workFolder(kPrefix)).removeRecursively());
    const QString icon = samples + u"/Badges/best-seller.png"_s;
    const CliRun next = runCli({u"--app-folder"_s, app.path(), u"--open"_s, zip, u"--icon"_s, icon,
                                u"--plugin-version"_s, u"1.1"_s});
    QVERIFY2(next.exitCode == 0, qPrintable(next.err));
    QCOMPARE(next.out.trimmed(), zip);
    // The published names have to stay identical from version to version, so they must not depend
    // on the version number or on giving --directory-names again.
    QCOMPARE(corvane::ArchiveFileNames(zip), published);
    // The work folder gets the original names back, with spaces and brackets, although the ZIP
    // publishes the file under another name.
    QVERIFY(QFileInfo::exists(app.workFolder(kPrefix) + u"/Buy Now/green (1).png"_s));
    // The setting is written into plugin.php as a comment line, so the new version carries it as
    // well.
    QVERIFY(
        plugin(app).contains(u"\r\n// Corvane: Name files for the WordPress.org directory\r\n"_s));
    const QByteArray chosenIcon =
        corvane::test::readFile(app.workFolder(kPrefix) + u"/custom-icon.png"_s);
    QVERIFY(chosenIcon != drawnIcon);

    // Opened again without --icon, the chosen icon stays.
    QVERIFY(QDir(app.workFolder(kPrefix)).removeRecursively());
    const CliRun third =
        runCli({u"--app-folder"_s, app.path(), u"--open"_s, zip, u"--plugin-version"_s, u"1.2"_s});
    QVERIFY2(third.exitCode == 0, qPrintable(third.err));
    QCOMPARE(corvane::test::readFile(app.workFolder(kPrefix) + u"/custom-icon.png"_s), chosenIcon);
    QCOMPARE(corvane::ArchiveFileNames(zip), published);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
