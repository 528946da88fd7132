#include "generator/generation.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using Status = GenerationOutcome::Status;

namespace {

const QString kPrefix = u"plugin_4242"_s;

// Small templates whose output shows which placeholder was filled, and when.
void writeFixtureTemplates(const test::TempAppFolder& app)
{
    app.writeTemplate(u"plugin.php"_s,
                      "<?php\r\n#PLUGIN_HEADER#\r\nfunction #PLUGIN_PREFIX#_init() {}\r\n"
                      "#BRANDING#\r\n// #plugin_prefix# #PLUGIN_NAME#\r\n");
    app.writeTemplate(u"branding.txt"_s,
                      "banner('#BRAND_IMAGE_URL#', '#BRAND_TARGET_URL#', '#PLUGIN_PREFIX#');");
    app.writeTemplate(u"style.css"_s, ".#PLUGIN_PREFIX#-icon { x: '#PLUGIN_NAME#'; }\r\n");
    app.writeTemplate(u"buttons.js"_s, "p('#PLUGIN_PREFIX#', '#PLUGIN_NAME#');\r\nvar m = [\r\n"
                                       "#REPEATER_MENU#\r\n];\r\n");
    app.writeTemplate(u"menu_repeater.txt"_s,
                      "{g: '#DIRNAME#', id: '#DIRNAME_NO_SPACES#', t: '#DIRNAME_FIRST_UCASE#', "
                      "p: '#PLUGIN_PREFIX#', rows: [\r\n#REPEATER_IMAGE_ROW#\r\n]},");
    app.writeTemplate(u"custom-icon.png"_s, "\x89PNG icon bytes");
}

// An executable named 7za beside the program, so that the archiver is found
// there; the fake runner plays its part.
void installArchiverStandIn(const test::TempAppFolder& app)
{
    const QString path = app.path() + u"/7za"_s;
    test::writeFile(path, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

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
    r.bannerUrl = u"http://www."_s;
    r.bannerLinkTo = u"http://www."_s;
    return r;
}

QStringList workFiles(const test::TempAppFolder& app)
{
    return QDir(app.workFolder(kPrefix)).entryList(QDir::Files, QDir::Name);
}

QString workText(const test::TempAppFolder& app, const QString& name)
{
    return QString::fromUtf8(test::readFile(app.workFolder(kPrefix) + u'/' + name));
}

QStringList archiveEntries(const QString& archive)
{
    QProcess list;
    list.start(u"7za"_s, {u"l"_s, u"-slt"_s, u"-ba"_s, archive});
    if (!list.waitForFinished(60000) || list.exitCode() != 0)
        return {u"<cannot list>"_s};
    QStringList entries;
    for (const QString& line : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(u"Path = "_s))
            entries.append(line.mid(7).trimmed());
    }
    entries.sort();
    return entries;
}

} // namespace

class TestPipeline : public QObject
{
    Q_OBJECT

private slots:
    void fillsEveryFileInOrder();
    void brandingOnEscapesBannerValues();
    void groupsAndFiles();
    void largeImagesGetPreviews();
    void noGroupsAndEmptyGroups();
    void refusedRequestTouchesNothing();
    void failures_data();
    void failures();
    void archiverMissing();
    void realArchiveHoldsOneTopLevelFolder();
    void rerunLeavesNoStaleEntries();
};

void TestPipeline::fillsEveryFileInOrder()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Done);
    QCOMPARE(outcome.archivePath, app.outputFolder() + u"/bob's pack.zip"_s);
    QVERIFY(QFileInfo(outcome.archivePath).isFile());
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"bob's pack.zip"_s});

    // Branding off: the block vanishes and branding.txt is never needed. The
    // header goes in last, so the placeholder typed into the description stays.
    QCOMPARE(workText(app, u"plugin.php"_s),
             u"<?php\r\n/*\r\nPlugin Name: Bob's Pack\r\nPlugin URI: http://example.test/\r\n"
             u"Description: Line one\r\nLine two #PLUGIN_PREFIX#\r\nVersion: 1.0\r\nAuthor: Bob\r\n"
             u"Author URI: http://www.\r\nLicense: GPL\r\n*/\r\n\r\n"
             u"function plugin_4242_init() {}\r\n\r\n// #plugin_prefix# #PLUGIN_NAME#\r\n\r\n"_s);
    QCOMPARE(workText(app, u"style.css"_s), u".plugin_4242-icon { x: '#PLUGIN_NAME#'; }\r\n\r\n"_s);
    QCOMPARE(workText(app, u"buttons.js"_s),
             u"p('plugin_4242', 'Bob\\'s Pack');\r\nvar m = [\r\n\r\n];\r\n\r\n"_s);
    QCOMPARE(test::readFile(app.workFolder(kPrefix) + u"/custom-icon.png"_s),
             "\x89PNG icon bytes"_ba);

    QCOMPARE(runner.calls.size(), 1);
    const QStringList args = runner.calls.first().arguments;
    QCOMPARE(runner.calls.first().program, app.path() + u"/7za"_s);
    QCOMPARE(args.size(), 4);
    QCOMPARE(args.at(0), u"a"_s);
    QCOMPARE(args.at(1), u"-tzip"_s);
    QVERIFY(args.at(2).startsWith(QDir::toNativeSeparators(app.outputFolder() + u'/')));
    QVERIFY(args.at(2).endsWith(u".zip"_s));
    QCOMPARE(args.at(3), QDir::toNativeSeparators(app.workFolder(kPrefix) + u'/'));
}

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

    QCOMPARE(GeneratePlugin(request, AppFolders(app.path()), runner).status, Status::Done);
    // The image URL goes in first, so a link placeholder typed into it is
    // filled too; the branding block sees the prefix pass.
    QVERIFY2(workText(app, u"plugin.php"_s)
                 .contains(u"function plugin_4242_init() {}\r\nbanner('http://x.test/it\\'s\\\\"
                           u"plugin_4242', 'plugin_4242', 'plugin_4242');\r\n\r\n"_s),
             qPrintable(workText(app, u"plugin.php"_s)));
}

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
        test::writeFile(work + u'/' + QString::fromUtf8(file), "img");
    test::FakeProcessRunner runner;

    QCOMPARE(GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status, Status::Done);
    QCOMPARE(
        workText(app, u"buttons.js"_s),
        u"p('plugin_4242', 'Bob\\'s Pack');\r\nvar m = [\r\n"
        u"{g: 'arrows-left_2', id: 'xarrowsleft2', t: 'Arrows-left_2', p: '#PLUGIN_PREFIX#', "
        u"rows: [\r\n{text: 'Get Access', value: 'get-access.jpg'}\r\n]},\r\n\r\n"
        u"{g: 'Buy Now Buttons', id: 'xBuyNowButtons', t: 'Buy Now Buttons', "
        u"p: '#PLUGIN_PREFIX#', rows: [\r\n{text: 'A', value: 'A.png'},\r\n"
        u"{text: 'B', value: 'b.png'},\r\n{text: 'C', value: 'c.png'}\r\n]},\r\n\r\n];\r\n\r\n"_s);
}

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
    QVERIFY(photo.scaled(16, 16).save(work + u"/Photos/icon.png"_s, "PNG"));
    test::writeFile(work + u"/Photos/broken.png"_s, "img");
    test::FakeProcessRunner runner;

    for (int run = 0; run < 2; ++run) { // the second run keeps the same rows and groups
        const GenerationOutcome outcome =
            GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
        QCOMPARE(outcome.status, Status::Done);
        QCOMPARE(outcome.undecodableImages, QStringList{u"Photos/broken.png"_s});
        QCOMPARE(workText(app, u"buttons.js"_s),
                 u"p('plugin_4242', 'Bob\\'s Pack');\r\nvar m = [\r\n"
                 u"{g: 'Photos', id: 'xPhotos', t: 'Photos', p: '#PLUGIN_PREFIX#', rows: [\r\n"
                 u"{text: 'Big Photo', value: 'Big Photo.jpg', "
                 u"preview: 'corvane-previews/Photos/Big Photo.jpg.jpg'},\r\n"
                 u"{text: 'Broken', value: 'broken.png'},\r\n"
                 u"{text: 'Icon', value: 'icon.png'}\r\n]},\r\n\r\n];\r\n\r\n"_s);
    }
    QCOMPARE(QImage(work + u"/corvane-previews/Photos/Big Photo.jpg.jpg"_s).size(), QSize(80, 40));
}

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
    QVERIFY(!script.contains(u"#REPEATER"_s));
}

void TestPipeline::refusedRequestTouchesNothing()
{
    test::TempAppFolder app;
    installArchiverStandIn(app); // no templates at all: nothing may be read
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    PluginRequest request = sampleRequest();
    request.name.clear();
    request.version.clear();
    test::FakeProcessRunner runner;

    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Refused);
    QCOMPARE(outcome.message, u"Please complete all fields."_s);
    QVERIFY(workFiles(app).isEmpty());
    QVERIFY(runner.calls.isEmpty());
}

void TestPipeline::failures_data()
{
    QTest::addColumn<QString>("missingTemplate");
    QTest::addColumn<bool>("branding");
    QTest::addColumn<bool>("workFolder");
    QTest::addColumn<int>("archiverExit"); // -1: cannot start
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("named");

    const QStringList none;
    const QStringList all{u"buttons.js"_s, u"custom-icon.png"_s, u"plugin.php"_s, u"style.css"_s};
    QTest::newRow("plugin template")
        << u"plugin.php"_s << false << true << 0 << none << u"template/plugin.php"_s;
    QTest::newRow("branding template")
        << u"branding.txt"_s << true << true << 0 << none << u"template/branding.txt"_s;
    QTest::newRow("work folder") << QString() << false << false << 0 << none
                                 << u"plugin/plugin_4242/plugin.php"_s;
    QTest::newRow("script template") << u"buttons.js"_s << false << true << 0
                                     << QStringList{u"plugin.php"_s} << u"template/buttons.js"_s;
    QTest::newRow("stylesheet template") << u"style.css"_s << false << true << 0
                                         << QStringList{u"plugin.php"_s} << u"template/style.css"_s;
    QTest::newRow("menu template")
        << u"menu_repeater.txt"_s << false << true << 0
        << QStringList{u"plugin.php"_s, u"style.css"_s} << u"template/menu_repeater.txt"_s;
    QTest::newRow("icon") << u"custom-icon.png"_s << false << true << 0
                          << QStringList{u"buttons.js"_s, u"plugin.php"_s, u"style.css"_s}
                          << u"template/custom-icon.png"_s;
    QTest::newRow("archiver warns") << QString() << false << true << 1 << all << u"exit code 1"_s;
    QTest::newRow("archiver fails") << QString() << false << true << 2 << all << u"exit code 2"_s;
    QTest::newRow("archiver cannot start")
        << QString() << false << true << -1 << all << u"Cannot start the archiver"_s;
}

void TestPipeline::failures()
{
    QFETCH(QString, missingTemplate);
    QFETCH(bool, branding);
    QFETCH(bool, workFolder);
    QFETCH(int, archiverExit);
    QFETCH(QStringList, written);
    QFETCH(QString, named);

    test::TempAppFolder app;
    writeFixtureTemplates(app);
    installArchiverStandIn(app);
    if (!missingTemplate.isEmpty())
        QVERIFY(QFile::remove(app.templateFile(missingTemplate)));
    if (workFolder)
        test::writeFile(app.workFolder(kPrefix) + u"/Group/a.png"_s, "img");
    const QString olderArchive = app.outputFolder() + u"/bob's pack.zip"_s;
    test::writeFile(olderArchive, "older archive");

    test::FakeProcessRunner runner;
    runner.handler = [&](const QString& program, const QStringList& arguments) {
        if (archiverExit < 0)
            return ProcessResult{false, false, -1, u"No such file or directory"_s};
        test::writeArchiveAndSucceed(program, arguments); // a partial archive is left behind
        return ProcessResult{true, false, archiverExit, u"ERROR: something went wrong"_s};
    };
    PluginRequest request = sampleRequest();
    request.addBranding = branding;

    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QCOMPARE(outcome.status, Status::Failed);
    QVERIFY2(outcome.message.contains(QDir::toNativeSeparators(named)),
             qPrintable(outcome.message));
    QCOMPARE(workFiles(app), written);
    // The older archive is kept and no partial archive is left in the output folder.
    QCOMPARE(test::readFile(olderArchive), "older archive"_ba);
    QCOMPARE(QDir(app.outputFolder()).entryList(QDir::Files | QDir::Hidden),
             QStringList{u"bob's pack.zip"_s});
}

void TestPipeline::archiverMissing()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", app.path().toLocal8Bit());
    test::FakeProcessRunner runner;
    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    qputenv("PATH", path);

    QCOMPARE(outcome.status, Status::Failed);
    QVERIFY2(outcome.message.contains(u"7za"_s) && outcome.message.contains(u"PATH"_s) &&
                 outcome.message.contains(QDir::toNativeSeparators(app.path())),
             qPrintable(outcome.message));
    QVERIFY(runner.calls.isEmpty());
    QCOMPARE(workFiles(app).size(), 4);
}

void TestPipeline::realArchiveHoldsOneTopLevelFolder()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"7za"_s).isEmpty(), "7za (p7zip-full) is required");
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    test::writeFile(app.workFolder(kPrefix) + u"/Buy Now Buttons/get-access.png"_s, "img");
    test::writeFile(app.workFolder(kPrefix) + u"/Ünïcode/Bob's badge.png"_s, "img");
    SystemProcessRunner runner;
    PluginRequest request = sampleRequest();
    request.name = u"  My Image Plugin "_s;

    const GenerationOutcome outcome = GeneratePlugin(request, AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    QCOMPARE(outcome.archivePath, app.outputFolder() + u"/my image plugin.zip"_s);
    QCOMPARE(archiveEntries(outcome.archivePath),
             (QStringList{u"plugin_4242"_s, u"plugin_4242/Buy Now Buttons"_s,
                          u"plugin_4242/Buy Now Buttons/get-access.png"_s,
                          u"plugin_4242/buttons.js"_s, u"plugin_4242/custom-icon.png"_s,
                          u"plugin_4242/plugin.php"_s, u"plugin_4242/style.css"_s,
                          u"plugin_4242/Ünïcode"_s, u"plugin_4242/Ünïcode/Bob's badge.png"_s}));
}

void TestPipeline::rerunLeavesNoStaleEntries()
{
    test::TempAppFolder app;
    writeFixtureTemplates(app);
    test::writeFile(app.workFolder(kPrefix) + u"/Old/gone.png"_s, "img");
    SystemProcessRunner runner;
    QCOMPARE(GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner).status, Status::Done);
    QVERIFY(QDir(app.workFolder(kPrefix) + u"/Old"_s).removeRecursively());
    test::writeFile(app.workFolder(kPrefix) + u"/New/here.png"_s, "img");

    const GenerationOutcome outcome =
        GeneratePlugin(sampleRequest(), AppFolders(app.path()), runner);
    QVERIFY2(outcome.status == Status::Done, qPrintable(outcome.message));
    const QStringList entries = archiveEntries(outcome.archivePath);
    QVERIFY2(entries.contains(u"plugin_4242/New/here.png"_s), qPrintable(entries.join(u", ")));
    QVERIFY2(!entries.contains(u"plugin_4242/Old/gone.png"_s), qPrintable(entries.join(u", ")));
}

QTEST_GUILESS_MAIN(TestPipeline)
#include "tst_pipeline.moc"
