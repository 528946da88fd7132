/*
 * Checks that a plugin made in an earlier run can be opened again, from its ZIP, its work folder,
 * its plugin.php or an unzipped copy, and that the next version can be made from the result. The
 * tests generate real plugins in a temporary application folder, let OpenEarlierPlugin or
 * ReadPluginFile read them back and compare the request with the one that was typed. What becomes
 * of the work folder is checked on disk as well as in the reported state. The last tests turn to
 * input that must be refused with a fitting message, leaving the plugin folder as it was. Packing
 * and unpacking here is done by running 7za.
 */
#include "archive/processrunner.h"
#include "generator/earlierplugin.h"
#include "generator/generation.h"
#include "generator/pluginfile.h"
#include "generator/publishedimages.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::test::FilesUnder;
using Status = EarlierPlugin::Status;
using WorkFolder = EarlierPlugin::WorkFolder;

namespace {

// The request, the work folder and the functions in plugin.php are all tied together by this one
// prefix, so the tests can find what a run wrote without asking for it.
const QString kPrefix = u"plugin_31337"_s;

// What a user typed for version 1.0, with what a header cannot hold as it is
// left out: quotes and backslashes in the banner, the hint in one address.
PluginRequest versionOne()
{
    // authorUrl is not set below and keeps its default; pluginFileIsReadBack gives it a value of
    // its own.
    PluginRequest request = DefaultPluginRequest();
    request.name = u"Bob's \"Star\" Stickers"_s;
    request.uri = u"https://example.org/stars?a=1&b=2"_s;
    request.description = u"Stickers: gold, silver & more"_s;
    request.version = u"1.0"_s;
    request.author = u"Bob O'Brien"_s;
    request.license = u"GPLv2 or later"_s;
    request.prefix = kPrefix;
    request.addBranding = true;
    // The apostrophe, the backslash and the space must all come back, since sameFields compares
    // this address character for character.
    request.bannerUrl = u"https://example.org/it's\\a banner.png"_s;
    request.bannerLinkTo = u"https://example.org/?q=O'Brien"_s;
    return request;
}

// Compares exactly, field by field, so a field added to PluginRequest goes unchecked until it is
// named here. iconFile is left out because opening points it at a file in the work folder;
// chosenIconStaysChosen checks it.
bool sameFields(const PluginRequest& a, const PluginRequest& b)
{
    return a.name == b.name && a.uri == b.uri && a.description == b.description &&
           a.version == b.version && a.author == b.author && a.authorUrl == b.authorUrl &&
           a.license == b.license && a.prefix == b.prefix && a.addBranding == b.addBranding &&
           a.bannerUrl == b.bannerUrl && a.bannerLinkTo == b.bannerLinkTo;
}

QString sevenZip()
{
    // Gives an empty string when 7za is not in the PATH.
    return QStandardPaths::findExecutable(u"7za"_s);
}

// Packs folders below dir into a ZIP as 7-Zip does for a user.
bool zipUp(const QString& dir, const QStringList& entries, const QString& zip)
{
    // The entries are relative to dir, which makes each folder name a top entry of the ZIP,
    // without the temporary path above it.
    QProcess pack;
    pack.setWorkingDirectory(dir);
    pack.start(sevenZip(), QStringList{u"a"_s, u"-tzip"_s, u"-mcu=on"_s, zip} + entries);
    // waitForFinished is false when 7za could not start or takes longer than 60 seconds, so the
    // exit code is asked for only after a real end.
    return pack.waitForFinished(60000) && pack.exitCode() == 0;
}

// An application folder that has made version 1.0 of a plugin with two
// groups, one of them with a large image that has a preview.
struct Made
{
    // Members are initialised in the order they are declared: folders and work take their paths
    // from app, so app has to stay first.
    test::TempAppFolder app;
    AppFolders folders{app.path()};
    SystemProcessRunner runner;
    QString zip;
    QString work = app.workFolder(kPrefix);

    Made()
    {
        app.installShippedTemplates();
        QImage large(400, 300, QImage::Format_RGB32);
        large.fill(Qt::darkGreen);
        QVERIFY(QDir().mkpath(work + u"/Gold Stars"_s));
        QVERIFY(large.save(work + u"/Gold Stars/big star.png"_s));
        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(Qt::yellow);
        QVERIFY(QDir().mkpath(work + u"/Silver"_s));
        QVERIFY(small.save(work + u"/Silver/s.png"_s));
        const GenerationOutcome outcome = GeneratePlugin(versionOne(), folders, runner);
        QVERIFY2(outcome.status == GenerationOutcome::Status::Done, qPrintable(outcome.message));
        zip = outcome.archivePath;
    }
    // Every entry of the plugin folder, so that a refusal is seen to leave it.
    QStringList pluginFolder() const { return FilesUnder(folders.pluginFolder()); }
};

} // namespace

// Qt Test runs the private slots in this order and calls a slot once for each row of its _data
// partner. Every test builds its own application folder, so none depends on what another left
// behind.
class TestEarlierPlugin : public QObject
{
    Q_OBJECT

private slots:
    void pluginFileIsReadBack_data();
    void pluginFileIsReadBack();
    void zipRestoresAWorkFolderThatIsGone();
    void chosenIconStaysChosen_data();
    void chosenIconStaysChosen();
    void zipBesideItsWorkFolderKeepsIt();
    void olderZipRestoredAfterALaterVersion();
    void workFolderOpens_data();
    void workFolderOpens();
    void workFolderNeverGenerated();
    void whatCorvaneDidNotMakeIsRefused_data();
    void whatCorvaneDidNotMakeIsRefused();
};

void TestEarlierPlugin::pluginFileIsReadBack_data()
{
    QTest::addColumn<bool>("branding");
    QTest::addColumn<QString>("authorUrl");
    // The first row uses the hint itself, the second a real address, so both ways through the
    // author URL are read back.
    QTest::newRow("branding on") << true << u"http://www."_s;
    QTest::newRow("branding off") << false << u"https://bob.example/"_s;
}

void TestEarlierPlugin::pluginFileIsReadBack()
{
    QFETCH(bool, branding);
    QFETCH(QString, authorUrl);
    Made made;
    // This runs over the version 1.0 that Made has already generated under the same prefix, so the
    // plugin.php read below is the one of this request.
    PluginRequest request = versionOne();
    request.addBranding = branding;
    request.authorUrl = authorUrl;
    // Without branding, both banner addresses are expected to read back as the hint, so the
    // request must hold the hint too for the comparison to succeed.
    if (!branding) {
        request.bannerUrl = u"http://www."_s;
        request.bannerLinkTo = u"http://www."_s;
    }
    QCOMPARE(GeneratePlugin(request, made.folders, made.runner).status,
             GenerationOutcome::Status::Done);
    const QString text = QString::fromUtf8(test::readFile(made.work + u"/plugin.php"_s));

    // Every field as typed; the author URL, published empty as the hint, is
    // the hint again, so that the next version publishes it empty too.
    const std::optional<PluginRequest> read = ReadPluginFile(text, kPrefix);
    QVERIFY(read);
    QVERIFY2(sameFields(*read, request), qPrintable(read->bannerUrl + u" | "_s + read->name));
    // Another prefix's functions are not in it.
    QVERIFY(!ReadPluginFile(text, u"plugin_1"_s));
    // Here the function does carry the right prefix, but the replacement turns the header into
    // "Theme Name: x". A matching function alone must not be enough.
    QVERIFY(
        !ReadPluginFile(u"<?php\n/*\nPlugin Name: x\n*/\nfunction plugin_31337_x() {}"_s.replace(
                            u"Plugin Name"_s, u"Theme Name"_s),
                        kPrefix));
}

void TestEarlierPlugin::chosenIconStaysChosen_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("workFolderGone");
    QTest::newRow("chosen, from the ZIP") << true << true;
    QTest::newRow("chosen, its work folder kept") << true << false;
    QTest::newRow("drawn, from the ZIP") << false << true;
}

// The next version shows the icon the plugin had: a chosen one stays chosen
// (its first image, changed since, does not replace it), a drawn one is
// drawn again.
void TestEarlierPlugin::chosenIconStaysChosen()
{
    QFETCH(bool, chosen);
    QFETCH(bool, workFolderGone);
    test::TempAppFolder app;
    app.installShippedTemplates();
    const AppFolders folders(app.path());
    SystemProcessRunner runner;
    const QString work = app.workFolder(kPrefix);
    // Three colours tell the sources apart: red is the first image as generated, blue the chosen
    // icon, green the first image after its change.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(QDir().mkpath(work + u"/Stars"_s));
    QVERIFY(image.save(work + u"/Stars/a.png"_s));
    QTemporaryDir elsewhere;
    QImage icon(64, 32, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    QVERIFY(icon.save(elsewhere.filePath(u"icon.png"_s)));
    PluginRequest request = versionOne();
    if (chosen)
        request.iconFile = elsewhere.filePath(u"icon.png"_s);
    const GenerationOutcome made = GeneratePlugin(request, folders, runner);
    QVERIFY2(made.status == GenerationOutcome::Status::Done, qPrintable(made.message));
    // Kept in memory now, because the work folder may be removed before the comparison at the end.
    const QByteArray madeIcon = test::readFile(work + u"/custom-icon.png"_s);
    if (workFolderGone)
        QVERIFY(QDir(work).removeRecursively());

    const EarlierPlugin opened = OpenEarlierPlugin(made.archivePath, folders, runner);
    QCOMPARE(opened.status, Status::Opened);
    // A chosen icon is now taken from the work folder, not from the place the user first picked
    // it. An empty iconFile means that the icon is to be drawn.
    QCOMPARE(opened.request.iconFile,
             chosen ? QFileInfo(work + u"/custom-icon.png"_s).absoluteFilePath() : QString());

    // Not possible before opening: in the rows without a work folder, opening is what brings Stars
    // back, and saving an image creates no folders.
    image.fill(Qt::green);
    QVERIFY(image.save(work + u"/Stars/a.png"_s));
    const GenerationOutcome next = GeneratePlugin(opened.request, folders, runner);
    QVERIFY2(next.status == GenerationOutcome::Status::Done, qPrintable(next.message));
    const QImage shown(work + u"/custom-icon.png"_s);
    QCOMPARE(shown.size(), QSize(40, 40));
    // The centre of the 40 by 40 icon shows where it came from. A drawn icon must be green, as red
    // would mean the old one was left in place; a chosen one must still be blue.
    QCOMPARE(QColor(shown.pixel(20, 20)), chosen ? QColor(Qt::blue) : QColor(Qt::green));
    // The same bytes, not merely the same look: generating again must not alter a chosen icon.
    if (chosen)
        QCOMPARE(test::readFile(work + u"/custom-icon.png"_s), madeIcon);
}

void TestEarlierPlugin::zipRestoresAWorkFolderThatIsGone()
{
    Made made;
    // Listed before the folder is removed, as the measure of what may come back.
    const QStringList made10 = FilesUnder(made.work);
    QVERIFY(made10.contains(u"Gold Stars/big star.png"_s));
    QVERIFY(QDir(made.work).removeRecursively());

    const EarlierPlugin opened = OpenEarlierPlugin(made.zip, made.folders, made.runner);

    QCOMPARE(opened.status, Status::Opened);
    QCOMPARE(opened.workFolder, WorkFolder::Restored);
    QVERIFY(opened.fieldsRead);
    QVERIFY(sameFields(opened.request, versionOne()));
    // Images and previews are back; the previews folder is no group.
    const QStringList restored = FilesUnder(made.work);
    // Checked in one direction only: nothing may appear that was not there before, while a file
    // that is not restored is no failure here.
    for (const QString& file : restored)
        QVERIFY2(made10.contains(file), qPrintable(file));
    QVERIFY(restored.contains(u"Gold Stars/big star.png"_s));
    QVERIFY(restored.contains(u"Silver/s.png"_s));
    QVERIFY(std::any_of(restored.begin(), restored.end(),
                        [](const QString& file) { return file.startsWith(u"corvane-previews/"); }));
    // Previews lie in a folder beside the groups, yet just the two groups are listed, in the order
    // Gold Stars, Silver.
    const PublishedImages images = ListPluginImages(made.folders, kPrefix);
    QCOMPARE(images.groups.size(), 2);
    QCOMPARE(images.groups.at(0).name, u"Gold Stars"_s);
    QCOMPARE(images.groups.at(1).name, u"Silver"_s);
    // No folder of this name may remain in the plugin folder once opening has returned.
    QVERIFY(!QFileInfo::exists(made.folders.pluginFolder() + u"/.corvane-opening-"_s + kPrefix));

    // The next version is made from it, into the same archive.
    PluginRequest next = opened.request;
    // Everything but the version goes in as it was read back, so a field that was restored badly
    // would reach the new plugin.
    next.version = u"1.1"_s;
    const GenerationOutcome outcome = GeneratePlugin(next, made.folders, made.runner);
    QCOMPARE(outcome.status, GenerationOutcome::Status::Done);
    QCOMPARE(outcome.archivePath, made.zip);
    QVERIFY(outcome.keptArchive.isEmpty());
}

// The record of what version 1.5 wrote speaks of files that are gone with
// its work folder: the files restored from version 1.0's ZIP are Corvane's,
// and the next version is made from them.
void TestEarlierPlugin::olderZipRestoredAfterALaterVersion()
{
    Made made;
    // The copy lies outside the application folder because the run for 1.5 writes to the same
    // archive path as 1.0 did.
    QTemporaryDir kept;
    const QString older = kept.filePath(u"version 1.0.zip"_s);
    QVERIFY(QFile::copy(made.zip, older));
    PluginRequest later = versionOne();
    later.version = u"1.5"_s;
    QCOMPARE(GeneratePlugin(later, made.folders, made.runner).status,
             GenerationOutcome::Status::Done);
    QVERIFY(QDir(made.work).removeRecursively());

    const EarlierPlugin opened = OpenEarlierPlugin(older, made.folders, made.runner);
    QCOMPARE(opened.status, Status::Opened);
    QCOMPARE(opened.workFolder, WorkFolder::Restored);
    PluginRequest next = opened.request;
    next.version = u"1.1"_s;
    const GenerationOutcome outcome = GeneratePlugin(next, made.folders, made.runner);
    QVERIFY2(outcome.status == GenerationOutcome::Status::Done, qPrintable(outcome.message));
}

void TestEarlierPlugin::zipBesideItsWorkFolderKeepsIt()
{
    Made made;
    // The folder now differs from the ZIP both ways. Replacing it would lose new.png, and merging
    // the ZIP into it would bring s.png back; keeping it does neither.
    test::writeFile(made.work + u"/Silver/new.png"_s, "added after 1.0");
    QVERIFY(QFile::remove(made.work + u"/Silver/s.png"_s));

    const EarlierPlugin opened = OpenEarlierPlugin(made.zip, made.folders, made.runner);

    QCOMPARE(opened.status, Status::Opened);
    QCOMPARE(opened.workFolder, WorkFolder::Kept);
    QVERIFY(sameFields(opened.request, versionOne()));
    QVERIFY(QFileInfo::exists(made.work + u"/Silver/new.png"_s));
    QVERIFY(!QFileInfo::exists(made.work + u"/Silver/s.png"_s));
}

void TestEarlierPlugin::workFolderOpens_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<WorkFolder>("became");
    QTest::newRow("the work folder") << u"itself"_s << WorkFolder::Itself;
    QTest::newRow("its plugin.php") << u"plugin.php"_s << WorkFolder::Itself;
    QTest::newRow("a copy, the work folder gone") << u"copy"_s << WorkFolder::Restored;
    QTest::newRow("a copy beside the work folder") << u"copy, kept"_s << WorkFolder::Kept;
}

void TestEarlierPlugin::workFolderOpens()
{
    QFETCH(QString, how);
    QFETCH(WorkFolder, became);
    Made made;
    QTemporaryDir elsewhere;
    // The ZIP holds one top folder named after the prefix, so unpacking into elsewhere creates
    // exactly this path.
    const QString copy = elsewhere.filePath(kPrefix);
    QString path = made.work;
    if (how.startsWith(u"copy")) {
        // As WordPress installed it, say: the unzipped plugin folder.
        QVERIFY(QDir().mkpath(elsewhere.path()));
        QProcess unzip;
        // The x command keeps the folders of the archive, and -o takes its target without a space
        // between.
        unzip.start(sevenZip(), {u"x"_s, u"-o"_s + elsewhere.path(), made.zip});
        QVERIFY(unzip.waitForFinished(60000) && unzip.exitCode() == 0);
        // Only the exact word removes the work folder; "copy, kept" shares the unpacking above but
        // leaves it in place.
        if (how == u"copy")
            QVERIFY(QDir(made.work).removeRecursively());
        path = copy;
    } else if (how == u"plugin.php") {
        path = made.work + u"/plugin.php"_s;
    }

    const EarlierPlugin opened = OpenEarlierPlugin(path, made.folders, made.runner);

    QCOMPARE(opened.status, Status::Opened);
    QCOMPARE(opened.workFolder, became);
    QVERIFY(sameFields(opened.request, versionOne()));
    // After a restore this shows that the files arrived in the work folder, not just in the copy;
    // in the other rows, that opening took nothing away.
    QVERIFY(QFileInfo(made.work + u"/Gold Stars/big star.png"_s).isFile());
    QVERIFY(opened.skipped.isEmpty());
    // The previews came along, and are no group.
    QCOMPARE(ListPluginImages(made.folders, kPrefix).groups.size(), 2);
}

void TestEarlierPlugin::workFolderNeverGenerated()
{
    test::TempAppFolder app;
    const AppFolders folders(app.path());
    test::writeFile(app.workFolder(u"plugin_8"_s) + u"/G/a.png"_s, "png");
    SystemProcessRunner runner;

    // Its own work folder is Corvane's, though no run wrote a plugin.php yet.
    const EarlierPlugin opened = OpenEarlierPlugin(app.workFolder(u"plugin_8"_s), folders, runner);
    QCOMPARE(opened.status, Status::Opened);
    // There is no plugin.php to read fields from, so the prefix can come only from the folder's
    // name.
    QVERIFY(!opened.fieldsRead);
    QCOMPARE(opened.request.prefix, u"plugin_8"_s);

    // A copy of it elsewhere is any folder of that name.
    QTemporaryDir elsewhere;
    test::writeFile(elsewhere.filePath(u"plugin_9/G/a.png"_s), "png");
    QCOMPARE(OpenEarlierPlugin(elsewhere.filePath(u"plugin_9"_s), folders, runner).status,
             Status::Refused);
}

void TestEarlierPlugin::whatCorvaneDidNotMakeIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    // A piece of the expected message, so that a refusal for some other reason fails the row.
    QTest::addColumn<QString>("why");
    QTest::newRow("ZIP of two plugins") << u"two tops"_s << u"one folder"_s;
    QTest::newRow("ZIP of another plugin") << u"not a prefix"_s << u"one folder"_s;
    QTest::newRow("ZIP without plugin.php")
        << u"no plugin.php"_s << u"holds no plugin_5/plugin.php"_s;
    QTest::newRow("ZIP of a foreign plugin.php") << u"foreign zip"_s << u"not one that Corvane"_s;
    QTest::newRow("ZIP that climbs out") << u"climbing"_s << u"\"..\" segment"_s;
#ifndef Q_OS_WIN
    // The ZIP is packed from a symbolic link, which QFile::link makes only off Windows.
    QTest::newRow("ZIP with a link") << u"link"_s << u"symbolic link"_s;
#endif
    QTest::newRow("text called .zip") << u"text"_s << u"no ZIP archive"_s;
    QTest::newRow("folder of another name") << u"folder name"_s << u"its name is not"_s;
    QTest::newRow("folder with a foreign plugin.php")
        << u"foreign folder"_s << u"not one that Corvane"_s;
    QTest::newRow("nothing there") << u"missing"_s << u"does not exist"_s;
}

void TestEarlierPlugin::whatCorvaneDidNotMakeIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    QVERIFY2(!sevenZip().isEmpty(), "7za (p7zip-full) is required");
    Made made;
    // Taken after Made has generated its plugin, so its files belong to the state that must be
    // unchanged at the end.
    const QStringList before = made.pluginFolder();
    QTemporaryDir dir;
    const QString zip = dir.filePath(u"stars.zip"_s);
    const auto plugin = [&](const QString& folder, const QByteArray& php) {
        test::writeFile(dir.filePath(folder + u"/plugin.php"_s), php);
        test::writeFile(dir.filePath(folder + u"/buttons.js"_s), "x");
    };
    // A proper plugin header, but no function that carries a Corvane prefix.
    const QByteArray foreign = "<?php\n/*\nPlugin Name: Hello Dolly\n*/\nfunction hello() {}\n";
    // Most kinds fill this ZIP; those that open a folder, or nothing at all, set another path.
    QString path = zip;
    if (kind == u"two tops") {
        plugin(u"plugin_5"_s, "<?php");
        plugin(u"plugin_6"_s, "<?php");
        QVERIFY(zipUp(dir.path(), {u"plugin_5"_s, u"plugin_6"_s}, zip));
    } else if (kind == u"not a prefix") {
        plugin(u"hello-dolly"_s, foreign);
        QVERIFY(zipUp(dir.path(), {u"hello-dolly"_s}, zip));
    } else if (kind == u"no plugin.php") {
        test::writeFile(dir.filePath(u"plugin_5/buttons.js"_s), "x");
        QVERIFY(zipUp(dir.path(), {u"plugin_5"_s}, zip));
    } else if (kind == u"foreign zip") {
        plugin(u"plugin_5"_s, foreign);
        QVERIFY(zipUp(dir.path(), {u"plugin_5"_s}, zip));
    } else if (kind == u"climbing") {
        // The names are written directly as ZIP bytes. From plugin_5, the first ".." returns to
        // the folder being unpacked into and the next two climb above it. The two ordinary entries
        // leave the third as the reason to refuse.
        test::writeFile(zip,
                        test::ZipDirectoryBytes({u"plugin_5/plugin.php"_s, u"plugin_5/buttons.js"_s,
                                                 u"plugin_5/../../../x.php"_s}));
    } else if (kind == u"link") {
        plugin(u"plugin_5"_s, "<?php");
        QVERIFY(QFile::link(u"/etc"_s, dir.filePath(u"plugin_5/etc"_s)));
        QProcess pack;
        pack.setWorkingDirectory(dir.path());
        // With -snl the link is stored as a link; otherwise 7za would follow it and pack what it
        // points to.
        pack.start(sevenZip(), {u"a"_s, u"-tzip"_s, u"-snl"_s, zip, u"plugin_5"_s});
        QVERIFY(pack.waitForFinished(60000) && pack.exitCode() == 0);
    } else if (kind == u"text") {
        test::writeFile(zip, "just text");
    } else if (kind == u"folder name") {
        // The plugin.php is a genuine one from Made, which leaves the folder's name as the only
        // thing wrong.
        plugin(u"stars"_s, test::readFile(made.work + u"/plugin.php"_s));
        path = dir.filePath(u"stars"_s);
    } else if (kind == u"foreign folder") {
        plugin(u"plugin_5"_s, foreign);
        path = dir.filePath(u"plugin_5"_s);
    } else {
        path = dir.filePath(u"nothing"_s);
    }

    const EarlierPlugin opened = OpenEarlierPlugin(path, made.folders, made.runner);

    QCOMPARE(opened.status, Status::Refused);
    QVERIFY2(opened.message.contains(why), qPrintable(opened.message));
    // A path that does not exist says nothing about who made it, so that message need not contain
    // this sentence.
    if (kind != u"missing")
        QVERIFY2(opened.message.contains(u"is not a plugin that Corvane made"_s),
                 qPrintable(opened.message));
    // Compares names, not contents: a refused opening must neither add nor remove a file.
    QCOMPARE(made.pluginFolder(), before);
}

// QImage works without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestEarlierPlugin)
#include "tst_earlierplugin.moc"
