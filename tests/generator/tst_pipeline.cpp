#include "archive/archivepath.h"
#include "generator/generation.h"
#include "generator/pluginheader.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace corvane;
using Status = GenerationOutcome::Status;

namespace {

// The prefix names the work folder, the single top folder in the archive and the text domain, and
// it stands in the generated code. The helpers below look into this plugin's folder alone.
const QString kPrefix = u"plugin_4242"_s;

// Small templates whose output shows which placeholder was filled, and when.
void writeFixtureTemplates(const test::TempAppFolder& app)
{
    // The last line holds a lower-case placeholder and #PLUGIN_NAME#, neither of which is filled
    // in plugin.php. Both have to come out as they are.
    app.writeTemplate(u"plugin.php"_s,
                      "<?php\r\n#PLUGIN_HEADER#\r\nfunction #PLUGIN_PREFIX#_init() {}\r\n"
                      "#BRANDING#\r\n// #plugin_prefix# #PLUGIN_NAME#\r\n");
    app.writeTemplate(u"branding.txt"_s,
                      "banner('#BRAND_IMAGE_URL#', '#BRAND_TARGET_URL#', '#PLUGIN_PREFIX#');");
    // The stylesheet has its prefix filled but not the name, so the second placeholder shows that
    // the passes differ from file to file.
    app.writeTemplate(u"style.css"_s, ".#PLUGIN_PREFIX#-icon { x: '#PLUGIN_NAME#'; }\r\n");
    app.writeTemplate(u"buttons.js"_s, "p('#PLUGIN_PREFIX#', '#PLUGIN_NAME#');\r\nvar m = [\r\n"
                                       "#REPEATER_MENU#\r\n];\r\n");
    // The prefix placeholder here stays unfilled in the finished script: the menu goes in after
    // the script's own prefix pass. The closing comma belongs to the template, so the last group
    // ends with one too.
    app.writeTemplate(u"menu_repeater.txt"_s,
                      "{g: '#DIRNAME#', id: '#DIRNAME_NO_SPACES#', t: '#DIRNAME_FIRST_UCASE#', "
                      "p: '#PLUGIN_PREFIX#', rows: [\r\n#REPEATER_IMAGE_ROW#\r\n]},");
    app.writeTemplate(u"readme.txt"_s, "=== #PLUGIN_NAME# ===\r\nStable tag: #PLUGIN_VERSION#\r\n");
    // These bytes are no decodable picture. The tests can thus tell a copy of the template's icon
    // from one that was drawn.
    app.writeTemplate(u"custom-icon.png"_s, "\x89PNG icon bytes");
}

// An executable named 7za beside the program, so that the archiver is found
// there; the fake runner plays its part.
QString installArchiverStandIn(const test::TempAppFolder& app)
{
    // The returned path is what the pipeline is expected to pass to the runner as the program.
    return test::installFakeArchiver(app.path(), test::FakeArchiverMode::Succeed);
}

// A complete request that is awkward on purpose: the name has an apostrophe for the script's
// escaping, the description a line break and a placeholder, and the author URL is just the hint.
// Branding stays off, but the banner fields are filled, so a test can switch it on without a
// refusal.
PluginRequest sampleRequest()
{
    PluginRequest r;
    r.name = u"Bob's Pack"_s;
    r.uri = u"http://example.test/"_s;
    r.description = u"Line one\nLine two #PLUGIN_PREFIX#"_s;
    r.version = u"1.0"_s;
    r.author = u"Bob"_s;
    r.authorUrl = u"http://www."_s;
    r.license = u"GPL"_s;
    r.prefix = kPrefix;
    r.bannerUrl = u"http://b.test/banner.png"_s;
    r.bannerLinkTo = u"http://b.test/"_s;
    return r;
}

// Lists the files directly in the work folder by name; group folders and hidden files are not
// included. A missing folder gives an empty list, which the failure table relies on.
QStringList workFiles(const test::TempAppFolder& app)
{
    return QDir(app.workFolder(kPrefix)).entryList(QDir::Files, QDir::Name);
}

// Decodes the file as UTF-8 and keeps its line breaks, so the expected texts can spell out each CR
// LF.
QString workText(const test::TempAppFolder& app, const QString& name)
{
    return QString::fromUtf8(test::readFile(app.workFolder(kPrefix) + u'/' + name));
}

// Every file under folder with its bytes (a link's as it reads).
QHash<QString, QByteArray> snapshot(const QString& folder)
{
    // Keyed by path, two snapshots are equal only if no listed file was added, removed or changed
    // between them.
    QHash<QString, QByteArray> files;
    for (const QString& file : test::FilesUnder(folder))
        files.insert(file, test::readFile(folder + u'/' + file));
    return files;
}

QStringList askedFor(const test::FakeProcessRunner& runner)
{
    // Sorted so that the order of the names given to the archiver does not matter. The sort is
    // case-sensitive, which is why a group "G" stands before "buttons.js" in the expected lists.
    QStringList names = runner.askedNames;
    names.sort();
    return names;
}

// Lists an archive with the real 7za, so the ZIP is judged by a program other than the code under
// test. With -slt each entry has a "Path = " line, and -ba leaves out the headings, among which
// the archive's own path would appear.
QStringList archiveEntries(const QString& archive)
{
    QProcess list;
    // -sccUTF-8: the listing in UTF-8, which 7-Zip for Windows otherwise
    // writes to a pipe in the OEM code page.
    list.start(u"7za"_s, {u"l"_s, u"-slt"_s, u"-ba"_s, u"-sccUTF-8"_s, archive});
    // A text that can be no expected entry makes the comparison in the caller fail visibly when
    // 7za is missing, hangs or reports an error.
    if (!list.waitForFinished(60000) || list.exitCode() != 0)
        return {u"<cannot list>"_s};
    QStringList entries;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
        // "Path = " is seven characters long, so mid(7) is the name. Trimming also removes the CR
        // that Windows puts before the line feed.
        if (line.startsWith(u"Path = "_s))
            entries.append(QDir::fromNativeSeparators(line.mid(7).trimmed()));
    }
    entries.sort();
    return entries;
}

#ifndef Q_OS_WIN
// Makes every write beyond a size fail, as on a full disk, while it lives.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit takes effect; in the other order, a write in between
    // could end the process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // The write fails with EFBIG instead of ending the process.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the saved values so that just the soft limit changes. The hard limit stays
        // as it was, since an ordinary process could not raise it again and the destructor would
        // fail to restore the old state.
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse, lifting the limit before SIGXFSZ gets its former handler
    // back.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would restore the process-wide limit a second time, and possibly too early, so
    // copying is ruled out.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};
#endif

} // namespace

// Every test builds its own application folder, so the slots may run alone or in any order. Those
// that need links, pipes or resource limits are declared and defined under the same condition,
// because a declared slot without a body would not link.
class TestPipeline : public QObject
{
    Q_OBJECT

private slots:
    void fillsEveryFileInOrder();
    void brandingOnEscapesBannerValues();
    void sharedSignsFollowThePassOrder();
    void valuesAreNeverReadTwice_data();
    void valuesAreNeverReadTwice();
    void groupsAndFiles();
#ifndef Q_OS_WIN
    // Links, a pipe and dot-files; hidden attributes are tst_scan's on Windows.
    void publishesOnlyTheGroupsImages();
#endif
    void namesWordPressWouldNotKeepAreRefused();
    void imagesOfAnotherFormatAreNotPublished();
    void largeImagesGetPreviews();
    void noGroupsAndEmptyGroups();
    void refusedRequestTouchesNothing_data();
    void refusedRequestTouchesNothing();
    void failures_data();
    void failures();
    void headerBeyondWhatWordPressReads();
#ifndef Q_OS_WIN
    // A full disk played by RLIMIT_FSIZE.
    void fullDiskKeepsTheOlderFiles();
#endif
    void archiverMissing();
    void realArchiveHoldsOneTopLevelFolder();
    void rerunLeavesNoStaleEntries();
    void anotherPluginOfTheSameNameKeepsItsArchive();
    void iconOfItsOwn();
    void usersFilesAreNeverReplaced_data();
    void usersFilesAreNeverReplaced();
    void ownFilesAreReplaced_data();
    void ownFilesAreReplaced();
};

// Follows one plain run with no image groups and branding off, comparing the complete text of the
// generated files.
void TestPipeline::fillsEveryFileInOrder()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    const QString archiver = installArchiverStandIn(app);
    // The work folder has to exist beforehand: the run does not create it, and the "work folder"
    // row of the failure table shows it failing without one.
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Done);
    // The archive is named after the plugin, in lower case.
    QCOMPARE(outcome.archivePath, app.outputFolder() + u"/bob's pack.zip"_s);
    QVERIFY(QFileInfo(outcome.archivePath).isFile());
    // Hidden files are listed too, so a temporary archive left in the output folder would be
    // noticed.
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"bob's pack.zip"_s});

    // Branding off: the block vanishes and branding.txt is never needed. The
    // header goes in last, so the placeholder typed into the description stays;
    // its line break is a space, as WordPress reads one line per field.
    QCOMPARE(workText(app, u"plugin.php"_s),
             u"<?php\r\n/*\r\nPlugin Name: Bob's Pack\r\nPlugin URI: http://example.test/\r\n"
             u"Description: Line one Line two #PLUGIN_PREFIX#\r\nVersion: 1.0\r\n"
             u"Requires at least: 6.1\r\nRequires PHP: 5.6.20\r\nAuthor: Bob\r\n"
             u"Author URI: \r\nLicense: GPL\r\n"
             u"License URI: https://www.gnu.org/licenses/gpl.html\r\nText Domain: plugin_4242\r\n"
             u"*/\r\n\r\n"
             u"function plugin_4242_init() {}\r\n\r\n// #plugin_prefix# #PLUGIN_NAME#\r\n\r\n"_s);
    // The template ended with one line break and the file ends with two: writing a text adds one
    // more. The same happens in plugin.php, buttons.js and readme.txt.
    QCOMPARE(workText(app, u"style.css"_s), u".plugin_4242-icon { x: '#PLUGIN_NAME#'; }\r\n\r\n"_s);
    // The name is escaped for the script. With no groups the menu placeholder gives way to
    // nothing, and the line it stood on remains empty.
    QCOMPARE(workText(app, u"buttons.js"_s),
             u"p('plugin_4242', 'Bob\\'s Pack');\r\nvar m = [\r\n\r\n];\r\n\r\n"_s);
    // There is no image to draw an icon from, so the template's icon is copied byte for byte.
    QCOMPARE(test::readFile(app.workFolder(kPrefix) + u"/custom-icon.png"_s),
             "\x89PNG icon bytes"_ba);
    QCOMPARE(workText(app, u"readme.txt"_s), u"=== Bob's Pack ===\r\nStable tag: 1.0\r\n\r\n"_s);

    // One run of the archiver, from the plugin folder, for exactly the five
    // files under the one top-level folder; "*" and "?" are no wildcards.
    QCOMPARE(runner.calls.size(), 1);
    const ProcessCall& call = runner.calls.first();
    QCOMPARE(call.program, archiver);
    QCOMPARE(QDir(call.workingDirectory), QDir(app.path() + u"/plugin"_s));
    // The arguments are checked by position. After "a" for adding come the ZIP format, -spd, which
    // switches wildcard matching off, and -scsUTF-8, the character set of list files. Changing
    // their order in the pipeline means changing the indexes here.
    QCOMPARE(call.arguments.mid(0, 4),
             (QStringList{u"a"_s, u"-tzip"_s, u"-spd"_s, u"-scsUTF-8"_s}));
    // The archiver writes to another name inside the output folder, and the finished file appears
    // under its final name afterwards. An older archive can thus survive a run that fails.
    QVERIFY(call.arguments.at(4).startsWith(QDir::toNativeSeparators(app.outputFolder() + u'/')));
    // Names outside ASCII are stored as UTF-8 whatever 7-Zip's platform.
    QCOMPARE(call.arguments.at(5), u"-mcu=on"_s);
    // After "--" 7-Zip reads no more switches, so a name that starts with a hyphen is still taken
    // as a name.
    QCOMPARE(call.arguments.at(7), u"--"_s);
    // Whatever the plugin's name, the temporary name stays short.
    QVERIFY(QFileInfo(call.arguments.at(4)).fileName().size() < 32);
    QCOMPARE(askedFor(runner),
             (QStringList{u"plugin_4242/buttons.js"_s, u"plugin_4242/custom-icon.png"_s,
                          u"plugin_4242/plugin.php"_s, u"plugin_4242/readme.txt"_s,
                          u"plugin_4242/style.css"_s}));
    QCOMPARE(outcome.groupCount, 0);
    // The author URL was only the hint: published empty, and said so.
    QCOMPARE(outcome.emptiedAddresses, QStringList{u"Author URL"_s});
}

// Uses banner values that hold an apostrophe, a backslash and other placeholders. Filling one
// value and then searching the result for the next placeholder would replace the
// #BRAND_TARGET_URL# that the user typed.
void TestPipeline::brandingOnEscapesBannerValues()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    PluginRequest request = sampleRequest();
    request.addBranding = true;
    request.bannerUrl = u"http://x.test/it's\\#BRAND_TARGET_URL#"_s;
    request.bannerLinkTo = u"#PLUGIN_PREFIX#"_s;
    test::FakeProcessRunner runner;

    // In the expected text the apostrophe gains a backslash and the typed backslash is doubled.
    // The block also ends with two line breaks, one added when branding.txt is loaded and one from
    // plugin.php itself.
    QCOMPARE(GeneratePlugin(request, AppFolders(app.path()), runner).status, Status::Done);
    // Both values are escaped and stay as typed; the template's own prefix
    // placeholder is filled.
    QVERIFY2(workText(app, u"plugin.php"_s)
                 .contains(u"function plugin_4242_init() {}\r\nbanner('http://x.test/it\\'s\\\\"
                           u"#BRAND_TARGET_URL#', '#PLUGIN_PREFIX#', 'plugin_4242');\r\n\r\n"_s),
             qPrintable(workText(app, u"plugin.php"_s)));
}

void TestPipeline::sharedSignsFollowThePassOrder()
{
    // Each template holds placeholders that share a "#", the later pass
    // first: the earlier pass takes the sign, and the later placeholder is
    // left without it.
    test::TempAppFolder app;
    // The empty branding goes first and turns "#PLUGIN_PREFIX#BRANDING##" into "#PLUGIN_PREFIX#",
    // which the prefix pass then fills. That pass also takes the shared sign in the first half, so
    // "#PLUGIN_HEADER" is left without its end and the header pass finds nothing.
    app.writeTemplate(u"plugin.php"_s, "#PLUGIN_HEADER#PLUGIN_PREFIX#|#PLUGIN_PREFIX#BRANDING##");
    app.writeTemplate(u"style.css"_s, "#PLUGIN_PREFIX#");
    // The prefix is filled before the name, so the name placeholder loses its closing sign.
    app.writeTemplate(u"buttons.js"_s, "#PLUGIN_NAME#PLUGIN_PREFIX#|#REPEATER_MENU#");
    // Two orders are fixed here: the folder name goes in before the image rows, and the name
    // without spaces before the capitalized one.
    app.writeTemplate(u"menu_repeater.txt"_s,
                      "#REPEATER_IMAGE_ROW#DIRNAME#|#DIRNAME_FIRST_UCASE#DIRNAME_NO_SPACES#");
    app.writeTemplate(u"readme.txt"_s, "#PLUGIN_NAME#");
    app.writeTemplate(u"custom-icon.png"_s, "icon");
    installArchiverStandIn(app);
    // The space in the group's name makes its three forms differ: "my group", "xmygroup" and "My
    // Group". The output therefore shows which placeholder was filled.
    test::writeImage(app.workFolder(kPrefix) + u"/my group/a.png"_s);
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    // The empty branding block closes the second "#PLUGIN_PREFIX#" up before
    // the prefix pass.
    QCOMPARE(workText(app, u"plugin.php"_s), u"#PLUGIN_HEADERplugin_4242|plugin_4242\r\n\r\n"_s);
    // The three line breaks at the end come from loading the menu template, loading buttons.js and
    // writing the file.
    QCOMPARE(workText(app, u"buttons.js"_s),
             u"#PLUGIN_NAMEplugin_4242|#REPEATER_IMAGE_ROWmy group|#DIRNAME_FIRST_UCASExmygroup"
             u"\r\n\r\n\r\n"_s);
}

// Nine rows put the value into one request field each and look for it in plugin.php. The name is
// tried again in the script, and the last two rows use it as the name of a group folder and of an
// image file.
void TestPipeline::valuesAreNeverReadTwice_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("file");
    for (const char* field : {"name", "uri", "description", "version", "author", "authorUrl",
                              "license", "bannerUrl", "bannerLinkTo"})
        QTest::newRow(field) << QString::fromLatin1(field) << u"plugin.php"_s;
    QTest::newRow("name in the script") << u"name"_s << u"buttons.js"_s;
    QTest::newRow("group folder") << u"group"_s << u"buttons.js"_s;
    QTest::newRow("file name") << u"file"_s << u"buttons.js"_s;
}

// Puts a text made of placeholders into one place per run and expects it back unchanged. It has
// neither quotes nor line breaks, so escaping leaves it alone and a plain search can find it.
void TestPipeline::valuesAreNeverReadTwice()
{
    QFETCH(QString, field);
    QFETCH(QString, file);
    // Every placeholder of every template, in one value.
    const QString hostile =
        u"#PLUGIN_HEADER##PLUGIN_PREFIX##BRANDING##PLUGIN_NAME##REPEATER_MENU##DIRNAME#"
        u"#DIRNAME_NO_SPACES##DIRNAME_FIRST_UCASE##REPEATER_IMAGE_ROW##FILENAME#"
        u"#FILENAME_NO_EXTENSION_UCASE##BRAND_IMAGE_URL##BRAND_TARGET_URL#"_s;
    test::TempAppFolder app;
    app.writeTemplate(u"plugin.php"_s, "<?php\r\n#PLUGIN_HEADER#|#PLUGIN_PREFIX#|#BRANDING#\r\n");
    // The branding block holds the header placeholder as well, so the header legitimately appears
    // twice in plugin.php. The count of 2 below depends on this.
    app.writeTemplate(u"branding.txt"_s,
                      "#BRAND_IMAGE_URL#|#BRAND_TARGET_URL#|#PLUGIN_PREFIX#|#PLUGIN_HEADER#");
    app.writeTemplate(u"style.css"_s, "#PLUGIN_PREFIX#");
    app.writeTemplate(u"buttons.js"_s, "#PLUGIN_PREFIX#|#PLUGIN_NAME#|#REPEATER_MENU#");
    app.writeTemplate(u"menu_repeater.txt"_s,
                      "#DIRNAME#|#DIRNAME_NO_SPACES#|#DIRNAME_FIRST_UCASE#|#REPEATER_IMAGE_ROW#");
    app.writeTemplate(u"readme.txt"_s, "#PLUGIN_NAME#");
    app.writeTemplate(u"custom-icon.png"_s, "icon");
    installArchiverStandIn(app);
    PluginRequest request = sampleRequest();
    request.addBranding = true;
    // Just one of the names carries the value in a given row, and the other stays harmless, so a
    // failure points to a single place.
    const QString group = field == u"group" ? hostile : u"G"_s;
    const QString image = field == u"file" ? hostile + u".png" : u"a.png"_s;
    test::writeImage(app.workFolder(kPrefix) + u'/' + group + u'/' + image);
    // "group" and "file" are missing from this map on purpose. They are names on disk, handled
    // just above, and the lookup below skips them.
    const QHash<QString, QString*> fields{{u"name"_s, &request.name},
                                          {u"uri"_s, &request.uri},
                                          {u"description"_s, &request.description},
                                          {u"version"_s, &request.version},
                                          {u"author"_s, &request.author},
                                          {u"authorUrl"_s, &request.authorUrl},
                                          {u"license"_s, &request.license},
                                          {u"bannerUrl"_s, &request.bannerUrl},
                                          {u"bannerLinkTo"_s, &request.bannerLinkTo}};
    if (fields.contains(field))
        *fields.value(field) = hostile;
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    const QString text = workText(app, file);
    // Finding the value whole shows that no pass replaced a part of it. The counts below look for
    // the opposite trace, text that was added because a placeholder inside the value was filled.
    QVERIFY2(text.contains(hostile), qPrintable(text));
    // Nothing else was filled from an inserted value: the plugin file holds the
    // header once (twice with branding), the script each row once.
    QCOMPARE(workText(app, u"plugin.php"_s).count(u"Plugin Name: "_s), 2);
    // There is one image, hence one row, and the script template asks for the prefix once. A
    // higher count would mean that the inserted name had been expanded.
    QCOMPARE(workText(app, u"buttons.js"_s).count(u"{text: "_s), 1);
    QCOMPARE(workText(app, u"buttons.js"_s).count(u"plugin_4242"_s), 1);
}

// Hidden files, hidden folders and folders inside a group do not reach the menu. Groups are sorted
// without regard to case: "arrows-left_2" stands before "Buy Now Buttons", where a comparison of
// character codes would put the capital first.
void TestPipeline::groupsAndFiles()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    const QString work = app.workFolder(kPrefix);
    for (const char* file :
         {"Buy Now Buttons/b.png", "Buy Now Buttons/A.png", "Buy Now Buttons/c.png",
          "Buy Now Buttons/.DS_Store", "Buy Now Buttons/deeper/x.png",
          "arrows-left_2/get-access.jpg", ".hidden group/a.png"})
        test::writeImage(work + u'/' + QString::fromUtf8(file));
    test::FakeProcessRunner runner;

    QCOMPARE(GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status, Status::Done);
    // The blank line between two groups is made of the break that ends the menu template and
    // another that joins the groups. The sizes of 1 by 1 are read from the images that writeImage
    // made.
    QCOMPARE(
        workText(app, u"buttons.js"_s),
        u"p('plugin_4242', 'Bob\\'s Pack');\r\nvar m = [\r\n"
        u"{g: 'arrows-left_2', id: 'xarrowsleft2', t: 'Arrows-left_2', p: '#PLUGIN_PREFIX#', "
        u"rows: [\r\n{text: 'Get Access', value: 'get-access.jpg', width: 1, height: 1}\r\n]},"
        u"\r\n\r\n{g: 'Buy Now Buttons', id: 'xBuyNowButtons', t: 'Buy Now Buttons', "
        u"p: '#PLUGIN_PREFIX#', rows: [\r\n{text: 'A', value: 'A.png', width: 1, height: 1},\r\n"
        u"{text: 'B', value: 'b.png', width: 1, height: 1},\r\n"
        u"{text: 'C', value: 'c.png', width: 1, height: 1}\r\n]},\r\n\r\n];\r\n\r\n"_s);
}

#ifndef Q_OS_WIN
// Fills a group with image files, other files, links and a pipe, and checks both what is published
// and what is reported as left out. Every entry kept out must be named, so that the user learns of
// it.
void TestPipeline::publishesOnlyTheGroupsImages()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    const QString work = app.workFolder(kPrefix);
    // The targets of the links lie outside the application folder. Following a link would put
    // foreign files into the archive.
    QTemporaryDir outside;
    test::writeFile(outside.filePath(u"secret.png"_s), "secret");
    QVERIFY(QDir().mkpath(outside.filePath(u"linked group"_s)));
    test::writeImage(outside.filePath(u"linked group/in.png"_s));
    for (const char* file :
         {"G/a.png",        "G/b.JPG",           "G/c.jpeg",         "G/d.jpe",     "G/e.gif",
          "G/f.webp",       "G/g.avif",          "G/h.bmp",          "G/i.ico",     "G/logo.svg",
          "G/README.txt",   "G/Thumbs.db",       "G/desktop.ini",    "G/stray.php", "G/.hidden.png",
          "G/no-extension", "G/nested/deep.png", "G/#FILENAME#.png", "notes.txt",   "loose.png",
          ".git/config",    "Empty/.keep"})
        test::writeImage(work + u'/' + QString::fromUtf8(file));
    // Four links: to a file, to a folder in place of a group, to a folder inside a group, and to a
    // target that does not exist. The file links end in .png, so the name alone would let them
    // pass.
    QVERIFY(QFile::link(outside.filePath(u"secret.png"_s), work + u"/G/link.png"_s));
    QVERIFY(QFile::link(outside.filePath(u"linked group"_s), work + u"/Linked"_s));
    QVERIFY(QFile::link(outside.filePath(u"linked group"_s), work + u"/G/linked folder"_s));
    QVERIFY(QFile::link(outside.filePath(u"gone.png"_s), work + u"/G/dangling.png"_s));
    // Opening a pipe for reading waits until something writes to it. The pipeline has to recognise
    // the pipe without opening it, or this test would hang.
    QCOMPARE(mkfifo(QFile::encodeName(work + u"/G/pipe.png"_s).constData(), 0600), 0);
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    // The ending is compared in any letter case, as "b.JPG" shows. SVG is not among the published
    // formats, and a name that looks like a placeholder is no obstacle.
    QCOMPARE(
        askedFor(runner),
        (QStringList{
            u"plugin_4242/G/#FILENAME#.png"_s, u"plugin_4242/G/a.png"_s, u"plugin_4242/G/b.JPG"_s,
            u"plugin_4242/G/c.jpeg"_s, u"plugin_4242/G/d.jpe"_s, u"plugin_4242/G/e.gif"_s,
            u"plugin_4242/G/f.webp"_s, u"plugin_4242/G/g.avif"_s, u"plugin_4242/G/h.bmp"_s,
            u"plugin_4242/G/i.ico"_s, u"plugin_4242/buttons.js"_s, u"plugin_4242/custom-icon.png"_s,
            u"plugin_4242/plugin.php"_s, u"plugin_4242/readme.txt"_s, u"plugin_4242/style.css"_s}));
    // G and Empty count: a group needs no image to be one. The linked folder and .git are not
    // groups.
    QCOMPARE(outcome.groupCount, 2);
    // A folder that is left out is named once and its content is not listed: ".git" stands for
    // ".git/config", and "G/nested" for the image within. The order ignores case, so README.txt
    // comes after pipe.png.
    QCOMPARE(outcome.leftOut,
             (QStringList{u".git"_s, u"Empty/.keep"_s, u"G/.hidden.png"_s, u"G/dangling.png"_s,
                          u"G/desktop.ini"_s, u"G/link.png"_s, u"G/linked folder"_s,
                          u"G/logo.svg"_s, u"G/nested"_s, u"G/no-extension"_s, u"G/pipe.png"_s,
                          u"G/README.txt"_s, u"G/stray.php"_s, u"G/Thumbs.db"_s, u"Linked"_s,
                          u"loose.png"_s, u"notes.txt"_s}));
    QVERIFY2(workText(app, u"buttons.js"_s).contains(u"value: '#FILENAME#.png'"_s),
             qPrintable(workText(app, u"buttons.js"_s)));
}
#endif

// Some image files are kept out because of their names, and unlike entries that are merely left
// out, they come back in outcome.refused with a reason. The run itself still succeeds with what
// remains.
void TestPipeline::namesWordPressWouldNotKeepAreRefused()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    const QString work = app.workFolder(kPrefix);
    // The second name ends in .png but has ".php" in the middle, which is enough for the refusal.
    QStringList files{u"G/fine.png"_s, u"G/shell.php.png"_s};
    QStringList expected{u"G/shell.php.png"_s};
#ifndef Q_OS_WIN
    // Windows holds no control character in a name.
    files += {u"G/tab\tname.png"_s, u"Bad\x01Group/in.png"_s};
    // The list is set anew and not extended, because the comparison expects sorted paths. The
    // refused group appears once, without the image inside it.
    expected = {u"Bad\x01Group"_s, u"G/caf\ufffd.png"_s, u"G/shell.php.png"_s,
                u"G/tab\tname.png"_s};
#endif
    for (const QString& file : files)
        test::writeImage(work + u'/' + file);
#ifndef Q_OS_WIN
    // A name of bytes that are no UTF-8, as an archive of another system gives it.
    FILE* notText =
        std::fopen(QByteArray(QFile::encodeName(work) + "/G/caf\xe9.png").constData(), "w");
    // The file is made with fopen because a QString cannot carry the single byte E9 into a file
    // name. In the reported path that byte shows as U+FFFD, the replacement character.
    QVERIFY(notText);
    std::fclose(notText);
#endif
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    QCOMPARE(askedFor(runner),
             (QStringList{u"plugin_4242/G/fine.png"_s, u"plugin_4242/buttons.js"_s,
                          u"plugin_4242/custom-icon.png"_s, u"plugin_4242/plugin.php"_s,
                          u"plugin_4242/readme.txt"_s, u"plugin_4242/style.css"_s}));
    // The refused group is not counted.
    QCOMPARE(outcome.groupCount, 1);
    QStringList refused;
    for (const Refusal& refusal : outcome.refused)
        refused.append(refusal.path);
    QCOMPARE(refused, expected);
    const QString script = workText(app, u"buttons.js"_s);
    // A refused name must be missing from the script as well, or the menu would offer an image
    // that the archive does not hold.
    QVERIFY2(!script.contains(u"shell"_s) && !script.contains(u"Bad"_s), qPrintable(script));
    const QString note = RefusedNote(outcome.refused);
    QVERIFY2(note.contains(u"\"G/shell.php.png\": a web server may run a file with \".php\""_s),
             qPrintable(note));
#ifndef Q_OS_WIN
    // The note prints the control character as a question mark, so the message stays readable on
    // one line.
    QVERIFY2(note.contains(u"\"Bad?Group\": it holds a control character"_s), qPrintable(note));
#endif
}

// The ending alone does not make an image. b-scan.png has bytes that do not begin like a PNG, so
// it is refused by its content and appears in neither the archive nor the script.
void TestPipeline::imagesOfAnotherFormatAreNotPublished()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    const QString work = app.workFolder(kPrefix);
    test::writeImage(work + u"/G/a.png"_s);
    test::writeFile(work + u"/G/b-scan.png"_s, "MM\0* a TIFF image");
    test::writeImage(work + u"/G/c.gif"_s);
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    QCOMPARE(askedFor(runner),
             (QStringList{u"plugin_4242/G/a.png"_s, u"plugin_4242/G/c.gif"_s,
                          u"plugin_4242/buttons.js"_s, u"plugin_4242/custom-icon.png"_s,
                          u"plugin_4242/plugin.php"_s, u"plugin_4242/readme.txt"_s,
                          u"plugin_4242/style.css"_s}));
    QCOMPARE(outcome.refused.size(), 1);
    QCOMPARE(outcome.refused.first().path, u"G/b-scan.png"_s);
    const QString script = workText(app, u"buttons.js"_s);
    QVERIFY2(script.contains(u"value: 'a.png', width: 1, height: 1}"_s) &&
                 script.contains(u"value: 'c.gif', width: 1, height: 1}"_s) &&
                 !script.contains(u"b-scan"_s),
             qPrintable(script));
}

// Uses three images: one large enough for previews, one small enough to do without, and one with
// the PNG signature but no picture behind it.
void TestPipeline::largeImagesGetPreviews()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    const QString work = app.workFolder(kPrefix);
    QImage photo(400, 200, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    QVERIFY(QDir().mkpath(work + u"/Photos"_s));
    QVERIFY(photo.save(work + u"/Photos/Big Photo.jpg"_s, "JPEG"));
    // scaled() does not keep the proportions by default, so the result is exactly 16 by 16.
    QVERIFY(photo.scaled(16, 16).save(work + u"/Photos/icon.png"_s, "PNG"));
    // The signature is right, so the format check lets the file through and only decoding fails.
    // It is published with neither size nor preview, and reported under undecodableImages.
    test::writeFile(work + u"/Photos/broken.png"_s, "\x89PNG\r\n\x1a\n but no more");
    test::FakeProcessRunner runner;

    // The second run keeps the same rows and groups, sizes included, from what
    // the first one found.
    for (int run = 0; run < 2; ++run) {
        const GenerationOutcome outcome =
            GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
        QCOMPARE(outcome.status, Status::Done);
        QCOMPARE(outcome.undecodableImages, QStringList{u"Photos/broken.png"_s});
        // A preview keeps the image's full file name, ending included, and adds its own after it,
        // so two images that differ in their ending alone do not share a preview. On the second
        // run the preview folder is already there and must not show up as a group.
        QCOMPARE(
            workText(app, u"buttons.js"_s),
            u"p('plugin_4242', 'Bob\\'s Pack');\r\nvar m = [\r\n"
            u"{g: 'Photos', id: 'xPhotos', t: 'Photos', p: '#PLUGIN_PREFIX#', rows: [\r\n"
            u"{text: 'Big Photo', value: 'Big Photo.jpg', "
            u"preview: 'corvane-previews/Photos/Big Photo.jpg.jpg', "
            u"mediaPreview: 'corvane-previews/Photos/Big Photo.jpg.240.jpg', width: 400, "
            u"height: 200},\r\n"
            u"{text: 'Broken', value: 'broken.png'},\r\n"
            u"{text: 'Icon', value: 'icon.png', width: 16, height: 16}\r\n]},\r\n\r\n];\r\n\r\n"_s);
    }
    // The preview keeps the proportions: 400 by 200 is reduced by a factor of five to 80 by 40.
    QCOMPARE(QImage(work + u"/corvane-previews/Photos/Big Photo.jpg.jpg"_s).size(), QSize(80, 40));
    // The preview is published, the folder's hidden manifest is not.
    QVERIFY(askedFor(runner).contains(u"plugin_4242/corvane-previews/Photos/Big Photo.jpg.jpg"_s));
    for (const QString& entry : askedFor(runner))
        QVERIFY2(!entry.contains(u"/."_s), qPrintable(entry));
}

// A group without images still gets its menu entry, with an empty list of rows. The case of no
// groups at all is compared in fillsEveryFileInOrder.
void TestPipeline::noGroupsAndEmptyGroups()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix) + u"/Empty"_s));
    test::FakeProcessRunner runner;

    QCOMPARE(GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status, Status::Done);
    const QString script = workText(app, u"buttons.js"_s);
    QVERIFY2(script.contains(u"{g: 'Empty', id: 'xEmpty', t: 'Empty', p: '#PLUGIN_PREFIX#', "
                             u"rows: [\r\n\r\n]},"_s),
             qPrintable(script));
    // An unfilled row placeholder would remain in the script as text that is no valid JavaScript.
    QVERIFY(!script.contains(u"#REPEATER"_s));
}

// Refusals come before any work, unlike the failures in the next table, and have a status of their
// own.
void TestPipeline::refusedRequestTouchesNothing_data()
{
    QTest::addColumn<bool>("fieldsEmpty");
    QTest::addColumn<bool>("bannerHint");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty fields") << true << false << u"Please complete all fields."_s;
    QTest::newRow("banner left at the hint")
        << false << true
        << u"Please complete all fields.\nThe banner URL is still \"http://www.\": give the "
           u"address of the banner image."_s;
}

void TestPipeline::refusedRequestTouchesNothing()
{
    QFETCH(bool, fieldsEmpty);
    QFETCH(bool, bannerHint);
    QFETCH(QString, message);
    test::TempAppFolder app;
    installArchiverStandIn(app); // no templates at all: nothing may be read
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    PluginRequest request = sampleRequest();
    if (fieldsEmpty) {
        request.name.clear();
        request.version.clear();
    }
    // The banner URL is set to the hint in both rows but counts only with branding on. The first
    // row thus also shows that it adds no line while branding is off.
    request.addBranding = bannerHint;
    request.bannerUrl = u"http://www."_s;
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Refused);
    QCOMPARE(outcome.message, message);
    // An empty folder and no call show that the request was judged before the first file was
    // written.
    QVERIFY(workFiles(app).isEmpty());
    QVERIFY(runner.calls.isEmpty());
}

void TestPipeline::failures_data()
{
    QTest::addColumn<QString>("brokenTemplate");
    QTest::addColumn<QString>("how"); // missing, empty, folder or not text
    QTest::addColumn<bool>("branding");
    QTest::addColumn<bool>("workFolder");
    QTest::addColumn<int>("archiverExit"); // -1: cannot start
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("named");

    const QStringList none;
    // The lists are in name order, as workFiles returns them; an unsorted list here would fail
    // although the same files are there.
    const QStringList all{u"buttons.js"_s, u"custom-icon.png"_s, u"plugin.php"_s, u"readme.txt"_s,
                          u"style.css"_s};
    const QStringList mainFiles{u"plugin.php"_s, u"readme.txt"_s};
    const QString missing = u"missing"_s;
    QTest::newRow("plugin template")
        << u"plugin.php"_s << missing << false << true << 0 << none << u"template/plugin.php"_s;
    QTest::newRow("branding template")
        << u"branding.txt"_s << missing << true << true << 0 << none << u"template/branding.txt"_s;
    // Without the work folder the first write fails, so the message names plugin.php and nothing
    // exists afterwards.
    QTest::newRow("work folder") << QString() << QString() << false << false << 0 << none
                                 << u"plugin/plugin_4242/plugin.php"_s;
    QTest::newRow("readme template") << u"readme.txt"_s << missing << false << true << 0
                                     << QStringList{u"plugin.php"_s} << u"template/readme.txt"_s;
    QTest::newRow("script template") << u"buttons.js"_s << missing << false << true << 0
                                     << mainFiles << u"template/buttons.js"_s;
    QTest::newRow("stylesheet template")
        << u"style.css"_s << missing << false << true << 0 << mainFiles << u"template/style.css"_s;
    QTest::newRow("menu template")
        << u"menu_repeater.txt"_s << missing << false << true << 0
        << (mainFiles + QStringList{u"style.css"_s}) << u"template/menu_repeater.txt"_s;
    QTest::newRow("icon") << u"custom-icon.png"_s << missing << false << true << 0
                          << (QStringList{u"buttons.js"_s} + mainFiles +
                              QStringList{u"style.css"_s})
                          << u"template/custom-icon.png"_s;
    // An empty template counts as an error and does not produce an empty file. The icon is treated
    // in the same way.
    QTest::newRow("empty plugin template") << u"plugin.php"_s << u"empty"_s << false << true << 0
                                           << none << u"template/plugin.php is empty"_s;
    QTest::newRow("empty script template") << u"buttons.js"_s << u"empty"_s << false << true << 0
                                           << mainFiles << u"template/buttons.js is empty"_s;
    QTest::newRow("empty icon") << u"custom-icon.png"_s << u"empty"_s << false << true << 0
                                << (QStringList{u"buttons.js"_s} + mainFiles +
                                    QStringList{u"style.css"_s})
                                << u"template/custom-icon.png is empty"_s;
    // The bytes FF and FE occur nowhere in UTF-8, so the file cannot be decoded as text.
    QTest::newRow("stylesheet not text")
        << u"style.css"_s << u"not text"_s << false << true << 0 << mainFiles
        << u"template/style.css: it is not a text file"_s;
    QTest::newRow("branding a folder") << u"branding.txt"_s << u"folder"_s << true << true << 0
                                       << none << u"template/branding.txt: it is a folder"_s;
#ifndef Q_OS_WIN
    // Neither blocks the run nor fills its memory.
    QTest::newRow("script template a pipe")
        << u"buttons.js"_s << u"pipe"_s << false << true << 0 << mainFiles
        << u"template/buttons.js: it is not a file but a pipe"_s;
    // The link leads to /dev/zero, which can be read without end, so the kind of file must be
    // known before reading starts.
    QTest::newRow("menu template a link to a device")
        << u"menu_repeater.txt"_s << u"device"_s << false << true << 0
        << (mainFiles + QStringList{u"style.css"_s})
        << u"template/menu_repeater.txt: it is not a file but a pipe, a socket or a device"_s;
    QTest::newRow("icon a pipe") << u"custom-icon.png"_s << u"pipe"_s << false << true << 0
                                 << (QStringList{u"buttons.js"_s} + mainFiles +
                                     QStringList{u"style.css"_s})
                                 << u"template/custom-icon.png: it is not a file"_s;
    QTest::newRow("plugin template beyond any template's size")
        << u"plugin.php"_s << u"huge"_s << false << true << 0 << none
        << u"template/plugin.php: it is larger than 64 MiB"_s;
#endif
    // 7-Zip uses exit code 1 for warnings. The run treats it as a failure too, since an archive
    // made with warnings may lack files.
    QTest::newRow("archiver warns")
        << QString() << QString() << false << true << 1 << all << u"exit code 1"_s;
    QTest::newRow("archiver fails")
        << QString() << QString() << false << true << 2 << all << u"exit code 2"_s;
    QTest::newRow("archiver cannot start")
        << QString() << QString() << false << true << -1 << all << u"Cannot start the archiver"_s;
}

// Breaks one template or the archiver as the row says, runs the pipeline and checks the message,
// the files written so far and the older archive.
void TestPipeline::failures()
{
    QFETCH(QString, brokenTemplate);
    QFETCH(QString, how);
    QFETCH(bool, branding);
    QFETCH(bool, workFolder);
    QFETCH(int, archiverExit);
    QFETCH(QStringList, written);
    QFETCH(QString, named);

    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    if (!brokenTemplate.isEmpty()) {
        const QString path = app.templateFile(brokenTemplate);
        // The original is removed for every kind of damage. "missing" matches none of the branches
        // below and leaves it at that.
        QVERIFY(QFile::remove(path));
        if (how == u"empty")
            test::writeFile(path, {});
        else if (how == u"not text")
            test::writeFile(path, "body { content: '\xff\xfe'; }");
        else if (how == u"folder")
            QVERIFY(QDir().mkpath(path));
#ifndef Q_OS_WIN
        else if (how == u"pipe")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (how == u"device")
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        else if (how == u"huge") {
            test::writeFile(path, "<?php");
            // truncate makes the file one byte larger than 64 MiB without writing the content, so
            // the test stays quick.
            QCOMPARE(truncate(QFile::encodeName(path).constData(), 64 * 1024 * 1024 + 1), 0);
        }
#endif
    }
    // Writing the image creates the work folder along the way. In the row without one this step is
    // skipped, and the folder is missing when the run starts.
    if (workFolder) {
        // No picture to draw the button icon from: the template's icon is used.
        test::writeFile(app.workFolder(kPrefix) + u"/Group/a.png"_s,
                        "\x89PNG\r\n\x1a\n but no more");
    }
    const QString olderArchive = app.outputFolder() + u"/bob's pack.zip"_s;
    test::writeFile(olderArchive, "older archive");

    test::FakeProcessRunner runner;
    // Replaces the runner's usual answer. An exit value of -1 returns a result whose started flag
    // was not set, which stands for a program that could not be launched.
    runner.handler = [&](const ProcessCall& call, const StopRequest&) {
        ProcessResult result;
        if (archiverExit < 0) {
            result.errorText = u"No such file or directory"_s;
            return result;
        }
        // Leaves a file behind before reporting the exit code, so the cleaning up after a failed
        // archiver is tested and not just its message.
        test::WriteAskedForArchive(call); // a partial archive is left behind
        result.started = true;
        result.exitCode = archiverExit;
        result.errorText = u"ERROR: something went wrong"_s;
        return result;
    };
    PluginRequest request = sampleRequest();
    request.addBranding = branding;

    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Failed);
    // The table writes paths with forward slashes, while messages use the separators of the
    // platform.
    QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(named)),
             qPrintable(outcome.message));
    QCOMPARE(workFiles(app), written);
    // The older archive is kept and no partial archive is left in the output folder.
    QCOMPARE(test::readFile(olderArchive), "older archive"_ba);
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"bob's pack.zip"_s});
}

// WordPress reads plugin headers from the first 8 KiB of a file, so a header that goes beyond
// would lose fields. The test meets the limit exactly and then exceeds it by one byte.
void TestPipeline::headerBeyondWhatWordPressReads()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    test::FakeProcessRunner runner;
    PluginRequest request = sampleRequest();
    // A complete address is needed: the hint in sampleRequest would be published empty, and the
    // header written would be shorter than the one measured here.
    request.authorUrl = u"http://bob.test/"_s;
    // The header starts 7 bytes into plugin.php; "ü" takes two bytes.
    request.description.clear();
    // The 7 is the length of "<?php" with its CR LF. With the description empty, the remainder is
    // the number of bytes still free for it.
    const qsizetype room = 8192 - 7 - BuildPluginHeader(request).toUtf8().size();
    // Fills the room to the byte: for a room of 7001, 3500 letters of two bytes and one "x" make
    // 7001. A check that counted characters would see about half of that and miss the limit.
    request.description = QString(room / 2, u'ü') + QString(room % 2, u'x');
    QVERIFY2(GeneratePlugin(request, AppFolders(app.path()), runner).status == Status::Done,
             "a header that ends at byte 8192 fits");

    // Removes the file of the first run, so that its absence at the end shows that the second run
    // wrote none.
    QVERIFY(QFile::remove(app.workFolder(kPrefix) + u"/plugin.php"_s));
    request.description += u'x';
    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Failed);
    QVERIFY2(outcome.message.contains(u"8 KiB"_s) && outcome.message.contains(u"description"_s),
             qPrintable(outcome.message));
    QVERIFY(!QFileInfo::exists(app.workFolder(kPrefix) + u"/plugin.php"_s));
    // The one call belongs to the first run; the second ended before the archiver.
    QCOMPARE(runner.calls.size(), 1);
}

#ifndef Q_OS_WIN
// Makes writing plugin.php fail in the middle and expects the files of the earlier run to be
// whole. Writing straight over the old file would leave it cut off at the limit.
void TestPipeline::fullDiskKeepsTheOlderFiles()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    const QString work = app.workFolder(kPrefix);
    QVERIFY(QDir().mkpath(work));
    test::FakeProcessRunner runner;
    QCOMPARE(GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status, Status::Done);
    runner.calls.clear();
    const QHash<QString, QByteArray> older = snapshot(work);
    // A plugin.php larger than the files that the process may still write.
    app.writeTemplate(u"plugin.php"_s,
                      "<?php\r\n#PLUGIN_HEADER#\r\n// " + QByteArray(64 * 1024, 'x'));

    GenerationOutcome outcome;
    {
        // The template has 64 KiB of filling, so the write hits the 16 KiB limit. The block ends
        // the limit before the checks, since it applies to the whole process and could also cut
        // off the test's own output.
        const FileSizeLimit limit(16 * 1024);
        outcome = GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    }
    QCOMPARE(outcome.status, Status::Failed);
    QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(work + u"/plugin.php"_s)),
             qPrintable(outcome.message));
    // Compares names and bytes, so neither a damaged file nor a leftover listed beside it would
    // pass.
    QCOMPARE(snapshot(work), older);
    QVERIFY(runner.calls.isEmpty());
}
#endif

void TestPipeline::archiverMissing()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    // PATH belongs to the process and would affect the tests that follow, so its value is kept for
    // restoring.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", app.path().toLocal8Bit());
    test::FakeProcessRunner runner;
    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    // Restored before the first check, because a failing check returns from the test at once.
    qputenv("PATH", path);

    QCOMPARE(outcome.status, Status::Failed);
    QVERIFY2(outcome.message.contains(u"7za"_s) && outcome.message.contains(u"PATH"_s) &&
                 outcome.message.contains(QDir::toNativeSeparators(app.path())),
             qPrintable(outcome.message));
    QVERIFY(runner.calls.isEmpty());
    // The five files are already written when the archiver turns out to be missing, so its absence
    // does not cost the generated files.
    QCOMPARE(workFiles(app).size(), 5);
}

// Makes a ZIP with the real archiver to confirm what the fake runner cannot: that the arguments
// lead to the right entries, including names with spaces, an apostrophe and letters outside ASCII.
void TestPipeline::realArchiveHoldsOneTopLevelFolder()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"7za"_s).isEmpty(), "7za (p7zip-full) is required");
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    test::writeImage(app.workFolder(kPrefix) + u"/Buy Now Buttons/get-access.png"_s);
    test::writeImage(app.workFolder(kPrefix) + u"/Ünïcode/Bob's badge.png"_s);
    SystemProcessRunner runner;
    PluginRequest request = sampleRequest();
    // The blanks around the name must not reach the archive's file name, which is trimmed and in
    // lower case.
    request.name = u"  My Image Plugin "_s;

    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    QCOMPARE(outcome.archivePath, app.outputFolder() + u"/my image plugin.zip"_s);
    // The comparison is complete: the files are the only entries, all below the prefix folder,
    // with no separate entry for a folder.
    QCOMPARE(archiveEntries(outcome.archivePath),
             (QStringList{u"plugin_4242/Buy Now Buttons/get-access.png"_s,
                          u"plugin_4242/buttons.js"_s, u"plugin_4242/custom-icon.png"_s,
                          u"plugin_4242/plugin.php"_s, u"plugin_4242/readme.txt"_s,
                          u"plugin_4242/style.css"_s, u"plugin_4242/Ünïcode/Bob's badge.png"_s}));
}

// The "a" command of 7-Zip adds to an archive that already exists. If the second run wrote into
// the first run's ZIP, the removed image would still be in it.
void TestPipeline::rerunLeavesNoStaleEntries()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    test::writeImage(app.workFolder(kPrefix) + u"/Old/gone.png"_s);
    SystemProcessRunner runner;
    QCOMPARE(GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status, Status::Done);
    QVERIFY(QDir(app.workFolder(kPrefix) + u"/Old"_s).removeRecursively());
    test::writeImage(app.workFolder(kPrefix) + u"/New/here.png"_s);

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    const QStringList entries = archiveEntries(outcome.archivePath);
    // The new image is checked first. It shows that the listing worked, without which the absence
    // of the old one would prove nothing.
    QVERIFY2(entries.contains(u"plugin_4242/New/here.png"_s), qPrintable(entries.join(u", ")));
    QVERIFY2(!entries.contains(u"plugin_4242/Old/gone.png"_s), qPrintable(entries.join(u", ")));
}

// Two plugins may share a name but not a prefix. Before replacing an archive, the run has to know
// whose it is, and the top folder inside the ZIP tells it.
void TestPipeline::anotherPluginOfTheSameNameKeepsItsArchive()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    test::FakeProcessRunner runner;
    const AppFolders folders(app.path());
    const QString first = app.outputFolder() + u"/bob's pack.zip"_s;
    const QString second = app.outputFolder() + u"/bob's pack (2).zip"_s;
    // Two plugins of one name, each made twice, in turn.
    const auto generate = [&](const QString& prefix) {
        // A default outcome is returned if the folder cannot be made; its empty archive path then
        // fails the comparison that follows.
        PluginRequest request = sampleRequest();
        request.prefix = prefix;
        if (!QDir().mkpath(app.workFolder(prefix)))
            return GenerationOutcome();
        return GeneratePlugin(request, folders, runner);
    };

    GenerationOutcome outcome = generate(kPrefix);
    QCOMPARE(outcome.archivePath, first);
    QCOMPARE(outcome.keptArchive, QString());
    const QByteArray firstBytes = test::readFile(first);

    outcome = generate(u"plugin_77"_s);
    QCOMPARE(outcome.status, Status::Done);
    // The plain name is taken by a ZIP whose top folder is plugin_4242, so the second plugin moves
    // to "(2)". The outcome names the archive it spared and the prefix found inside.
    QCOMPARE(outcome.archivePath, second);
    QCOMPARE(outcome.keptArchive, first);
    QCOMPARE(outcome.keptArchiveHolds, kPrefix);
    QCOMPARE(test::readFile(first), firstBytes);
    QCOMPARE(ArchiveTopFolder(second), u"plugin_77"_s);

    // Each next version replaces its own archive, and says nothing for the first.
    outcome = generate(kPrefix);
    QCOMPARE(outcome.archivePath, first);
    QCOMPARE(outcome.keptArchive, QString());
    // On its second turn the plugin finds its own archive under "(2)" and replaces it; the listing
    // below would show a "(3)" if it had moved on.
    outcome = generate(u"plugin_77"_s);
    QCOMPARE(outcome.archivePath, second);
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"bob's pack (2).zip"_s, u"bob's pack.zip"_s}));
    QCOMPARE(ArchiveTopFolder(first), kPrefix);
    QCOMPARE(ArchiveTopFolder(second), u"plugin_77"_s);
}

// The buttons' icon: the one the user chose, else drawn from the first image
// that decodes (the broken one before it passed over), else the template's;
// a chosen icon that is no image fails the run, naming it.
void TestPipeline::iconOfItsOwn()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    test::FakeProcessRunner runner;
    const QString work = app.workFolder(kPrefix);
    const QString icon = work + u"/custom-icon.png"_s;
    QVERIFY(QDir().mkpath(work));
    PluginRequest request = sampleRequest();

    // The folder has no images and no icon was chosen, so the last choice applies.
    QCOMPARE(GeneratePlugin(request, AppFolders(app.path()), runner).status, Status::Done);
    QCOMPARE(test::readFile(icon), "\x89PNG icon bytes"_ba);

    // The name sorts before the green image, so this file is met first and has to be skipped.
    test::writeFile(work + u"/A/a-broken.png"_s, "img");
    QImage green(60, 60, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(work + u"/A/b-green.png"_s, "PNG"));
    QCOMPARE(GeneratePlugin(request, AppFolders(app.path()), runner).status, Status::Done);
    // The drawn icon measures 40 by 40 whatever the size of the source, here 60 by 60. PNG loses
    // no colour, so the middle pixel can be compared exactly.
    QCOMPARE(QImage(icon).size(), QSize(40, 40));
    QCOMPARE(QImage(icon).pixelColor(20, 20), QColor(Qt::green));
    QVERIFY(askedFor(runner).contains(u"plugin_4242/custom-icon.png"_s));

    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // The chosen icon lies outside the work folder. The green image is still in its group, so a
    // blue result shows that the choice comes first.
    request.iconFile = app.path() + u"/chosen.png"_s;
    QVERIFY(blue.save(request.iconFile, "PNG"));
    QCOMPARE(GeneratePlugin(request, AppFolders(app.path()), runner).status, Status::Done);
    QCOMPARE(QImage(icon).pixelColor(20, 20), QColor(Qt::blue));

    // A chosen icon that cannot be read does not fall back to the group's image, which would
    // quietly give the user another icon.
    request.iconFile = app.path() + u"/missing.png"_s;
    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Failed);
    QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(request.iconFile)),
             qPrintable(outcome.message));
    QCOMPARE(QImage(icon).pixelColor(20, 20), QColor(Qt::blue)); // the older icon stays
}

// The ways in which a name the run needs can be taken already: by a plain file, by a generated
// file that was edited later, by a folder or by a link.
enum class UsersEntry { File, ChangedAfterARun, Folder, Link };

// A file of the user's where a generated one goes refuses the run before
// anything is written, naming it: the same name in another letter case
// (one file on Windows, a second near-same name in the ZIP elsewhere), a
// file Corvane did not write, or one changed since it did; a folder or a
// link of that name too (a link would have the plugin's file written
// wherever it points).
void TestPipeline::usersFilesAreNeverReplaced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<UsersEntry>("entry");
    // The first two names match a generated file apart from letter case. They stop the run even
    // where the file system would keep both files side by side.
    QTest::newRow("README.txt") << u"README.txt"_s << UsersEntry::File;
    QTest::newRow("Plugin.PHP") << u"Plugin.PHP"_s << UsersEntry::File;
    QTest::newRow("readme.txt of the user's") << u"readme.txt"_s << UsersEntry::File;
    QTest::newRow("plugin.php of the user's") << u"plugin.php"_s << UsersEntry::File;
    QTest::newRow("style.css changed after a run")
        << u"style.css"_s << UsersEntry::ChangedAfterARun;
    QTest::newRow("custom-icon.png changed after a run")
        << u"custom-icon.png"_s << UsersEntry::ChangedAfterARun;
    QTest::newRow("a folder named buttons.js") << u"buttons.js"_s << UsersEntry::Folder;
#ifndef Q_OS_WIN
    QTest::newRow("a link named plugin.php") << u"plugin.php"_s << UsersEntry::Link;
#endif
}

// Sets up the occupied name, takes a snapshot and expects the run to fail without changing
// anything.
void TestPipeline::usersFilesAreNeverReplaced()
{
    QFETCH(QString, name);
    QFETCH(UsersEntry, entry);
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    test::FakeProcessRunner runner;
    const QString work = app.workFolder(kPrefix);
    test::writeFile(work + u"/G/a.png"_s, "img");
    QTemporaryDir outside;
    switch (entry) {
    case UsersEntry::File:
        test::writeFile(work + u'/' + name, "the user's own");
        break;
    case UsersEntry::ChangedAfterARun:
        // A finished run comes first, so that the file is known as a generated one; then its
        // content is changed. The edit alone has to be noticed.
        QCOMPARE(GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status,
                 Status::Done);
        runner.calls.clear();
        // The earlier run left its archive. It is removed so that the final check for an empty
        // output folder holds for every kind of entry.
        QVERIFY(QFile::remove(app.outputFolder() + u"/bob's pack.zip"_s));
        test::writeFile(work + u'/' + name, "the user's own");
        break;
    case UsersEntry::Folder:
        test::writeFile(work + u'/' + name + u"/inside.txt"_s, "the user's own");
        break;
    case UsersEntry::Link:
        // The target outside is what would be overwritten through the link, so its content is
        // checked at the end as well.
        test::writeFile(outside.filePath(u"mine.php"_s), "the user's own");
        QVERIFY(QFile::link(outside.filePath(u"mine.php"_s), work + u'/' + name));
        break;
    }
    const QHash<QString, QByteArray> before = snapshot(work);

    PluginRequest request = sampleRequest();
    // Another version makes the new readme and header differ from the old ones, so a file that was
    // replaced after all would show in the snapshot.
    request.version = u"2.0"_s;
    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Failed);
    QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(work + u'/' + name)) &&
                 outcome.message.contains(u"move it away from the image groups"_s),
             qPrintable(outcome.message));
    QCOMPARE(snapshot(work), before);
    // The target exists in the link case only. In the others the file is missing, and the
    // comparison expects reading it to give empty bytes.
    QCOMPARE(test::readFile(outside.filePath(u"mine.php"_s)),
             entry == UsersEntry::Link ? "the user's own"_ba : QByteArray());
    QVERIFY(runner.calls.isEmpty());
    QVERIFY(QDir(app.outputFolder()).isEmpty());
}

// The states an earlier run may leave behind, differing in what the record says and whether the
// files were all written.
enum class EarlierRun { Finished, BeforeRecords, EmptyRecord, FailedHalfWay, Rewritten };

// The files Corvane wrote itself are replaced by the next run: after a
// finished run, in a work folder of a Corvane that kept no record (or one
// restored from a ZIP: all five files there), and after a run that failed
// once two of them were written.
void TestPipeline::ownFilesAreReplaced_data()
{
    QTest::addColumn<EarlierRun>("earlier");
    QTest::newRow("after a finished run") << EarlierRun::Finished;
    QTest::newRow("no record of them") << EarlierRun::BeforeRecords;
    // As a crash of the system may leave a record written just before it.
    QTest::newRow("an empty record") << EarlierRun::EmptyRecord;
    QTest::newRow("after a run that failed half-way") << EarlierRun::FailedHalfWay;
    // As a copy of the application folder gives them: other files, the
    // same content.
    QTest::newRow("each written again as it was") << EarlierRun::Rewritten;
}

// Brings the work folder into the state of the row, then generates a newer version and expects it
// to replace the older files.
void TestPipeline::ownFilesAreReplaced()
{
    QFETCH(EarlierRun, earlier);
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    test::FakeProcessRunner runner;
    const QString work = app.workFolder(kPrefix);
    const QString record = AppFolders(app.path()).generatedFilesRecord(kPrefix);
    test::writeFile(work + u"/G/a.png"_s, "img");

    // Without the script template the run stops after plugin.php and readme.txt, as the failure
    // table shows. Their record has to be there although the run failed, or the next one would
    // take them for the user's.
    if (earlier == EarlierRun::FailedHalfWay)
        QVERIFY(QFile::remove(app.path() + u"/template/buttons.js"_s));
    const Status first = GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status;
    QCOMPARE(first, earlier == EarlierRun::FailedHalfWay ? Status::Failed : Status::Done);
    if (earlier == EarlierRun::FailedHalfWay) {
        QCOMPARE(workFiles(app), (QStringList{u"plugin.php"_s, u"readme.txt"_s}));
        // Puts the missing template back, so the next run can finish.
        writeFixtureTemplates(app);
    }
    if (earlier == EarlierRun::BeforeRecords)
        QVERIFY(QFile::remove(record));
    if (earlier == EarlierRun::EmptyRecord)
        test::writeFile(record, QByteArray());
    // Removes and rewrites each file with the same bytes. The files are new to the file system, so
    // recognising them has to depend on content and not on a time stamp.
    if (earlier == EarlierRun::Rewritten) {
        for (const QString& name : workFiles(app)) {
            const QString file = work + u'/' + name;
            const QByteArray bytes = test::readFile(file);
            QVERIFY(QFile::remove(file));
            test::writeFile(file, bytes);
        }
    }

    PluginRequest request = sampleRequest();
    request.version = u"2.0"_s;
    const GenerationOutcome next = GeneratePlugin(request, AppFolders(app.path()), runner);
    QVERIFY2(next.status == Status::Done, qPrintable(next.message));
    // The new version number in the readme shows that the file was really replaced and not just
    // tolerated.
    QVERIFY(workText(app, u"readme.txt"_s).contains(u"Stable tag: 2.0"_s));
    // Generated files in the work folder are not reported as entries left out of the plugin.
    QVERIFY(next.leftOut.isEmpty());
    QVERIFY(QFileInfo(record).isFile());

    // The record now holds all five: a third run needs no guess.
    test::writeFile(work + u"/readme.txt"_s, "the user's own");
    // With all five files present but one edited, the run fails. Had the record been missing or
    // incomplete, the files might have been taken for Corvane's own and the edit lost.
    QCOMPARE(GeneratePlugin(request, AppFolders(app.path()), runner).status, Status::Failed);
    QCOMPARE(test::readFile(work + u"/readme.txt"_s), "the user's own"_ba);
}

// A QCoreApplication is enough here too, since QImage needs no window system to load, scale and
// save pictures.
QTEST_GUILESS_MAIN(TestPipeline)
#include "tst_pipeline.moc"
