#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kPrefix = u"plugin_777"_s;

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("CORVANE_CLI"), arguments);
    CliRun run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void writeTemplates(const corvane::test::TempAppFolder& app)
{
    app.writeTemplate(u"plugin.php"_s, "<?php\r\n#PLUGIN_HEADER##BRANDING#\r\n");
    app.writeTemplate(u"branding.txt"_s, "banner('#BRAND_IMAGE_URL#', '#BRAND_TARGET_URL#');");
    app.writeTemplate(u"style.css"_s, ".#PLUGIN_PREFIX# {}");
    app.writeTemplate(u"buttons.js"_s, "var menus = [#REPEATER_MENU#];");
    app.writeTemplate(u"menu_repeater.txt"_s, "['#DIRNAME#', [#REPEATER_IMAGE_ROW#]],");
    app.writeTemplate(u"custom-icon.png"_s, "icon");
}

QStringList required(const corvane::test::TempAppFolder& app)
{
    return {u"--app-folder"_s, app.path(),         u"--prefix"_s,    kPrefix,       u"--name"_s,
            u"My Plugin"_s,    u"--description"_s, u"Adds images"_s, u"--author"_s, u"Ann"_s};
}

QString plugin(const corvane::test::TempAppFolder& app)
{
    return QString::fromUtf8(corvane::test::readFile(app.workFolder(kPrefix) + u"/plugin.php"_s));
}

} // namespace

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
};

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

void TestCli::generatesFromImagesFolder()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QTemporaryDir images;
    corvane::test::writeFile(images.filePath(u"Buy Now/b.png"_s), "b");
    corvane::test::writeFile(images.filePath(u"Buy Now/a.png"_s), "a");
    corvane::test::writeFile(images.filePath(u"Buy Now/.hidden-note"_s), "h");

    const CliRun run = runCli(required(app) << u"--images"_s << images.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString archive = app.outputFolder() + u"/my plugin.zip"_s;
    QCOMPARE(run.out, QDir::toNativeSeparators(archive) + u'\n');
    QVERIFY(QFileInfo(archive).size() > 0);
    // Hidden entries are copied too, though the menu leaves them out.
    QVERIFY(QFileInfo::exists(app.workFolder(kPrefix) + u"/Buy Now/.hidden-note"_s));
    QCOMPARE(QString::fromUtf8(corvane::test::readFile(app.workFolder(kPrefix) + u"/buttons.js"_s)),
             u"var menus = [['Buy Now', [{text: 'A', value: 'a.png'},\r\n"
             u"{text: 'B', value: 'b.png'}]],\r\n];\r\n\r\n"_s);
    // The window's initial texts are the defaults; branding stays off.
    QCOMPARE(plugin(app), u"<?php\r\n/*\r\nPlugin Name: My Plugin\r\nPlugin URI: http://www.\r\n"
                          u"Description: Adds images\r\nVersion: 1.0\r\nAuthor: Ann\r\n"
                          u"Author URI: http://www.\r\nLicense: GPL\r\n*/\r\n\r\n\r\n"_s);
}

void TestCli::bannerOptionsTurnBrandingOn_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("banner");
    QTest::newRow("--branding") << QStringList{u"--branding"_s}
                                << u"banner('http://www.', 'http://www.');"_s;
    QTest::newRow("--banner-url") << QStringList{u"--banner-url"_s, u"http://b.test/x.png"_s}
                                  << u"banner('http://b.test/x.png', 'http://www.');"_s;
    QTest::newRow("--banner-link") << QStringList{u"--banner-link"_s, u"http://l.test/it's"_s}
                                   << u"banner('http://www.', 'http://l.test/it\\'s');"_s;
}

void TestCli::bannerOptionsTurnBrandingOn()
{
    QFETCH(QStringList, options);
    QFETCH(QString, banner);
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QVERIFY(QDir().mkpath(app.workFolder(kPrefix)));
    const CliRun run = runCli(required(app) + options);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(plugin(app).contains(banner), qPrintable(plugin(app)));
}

void TestCli::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no name") << QStringList{u"--description"_s, u"d"_s, u"--author"_s, u"a"_s} << 2
                             << u"Please complete all fields.\n"_s;
    QTest::newRow("empty default overridden")
        << QStringList{u"--name"_s,   u"n"_s, u"--description"_s, u"d"_s,
                       u"--author"_s, u"a"_s, u"--license"_s,     QString()}
        << 2 << u"Please complete all fields.\n"_s;
    QTest::newRow("line break in the name")
        << QStringList{u"--name"_s, u"a\nb"_s, u"--description"_s, u"d"_s, u"--author"_s, u"a"_s}
        << 2 << u"--name must be a single line"_s;
    QTest::newRow("prefix with a path")
        << QStringList{u"--name"_s,   u"n"_s, u"--description"_s, u"d"_s,
                       u"--author"_s, u"a"_s, u"--prefix"_s,      u"plugin_1/../../x"_s}
        << 2 << u"--prefix must be"_s;
    QTest::newRow("unknown option") << QStringList{u"--nme"_s, u"x"_s} << 2 << u"nme"_s;
    QTest::newRow("missing value") << QStringList{u"--name"_s} << 2 << u"name"_s;
    QTest::newRow("name of spaces")
        << QStringList{u"--name"_s, u"   "_s, u"--description"_s, u"d"_s, u"--author"_s, u"a"_s}
        << 2 << u"Please complete all fields.\n"_s;
}

void TestCli::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    corvane::test::TempAppFolder app;
    const CliRun run = runCli(QStringList{u"--app-folder"_s, app.path()} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(QDir(app.path() + u"/plugin"_s).isEmpty());
}

void TestCli::failuresExitWithOne()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    // No --images and no work folder: nothing can be written.
    const CliRun run = runCli(required(app));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QDir::toNativeSeparators(app.workFolder(kPrefix))) &&
                 run.err.contains(u"--images"_s),
             qPrintable(run.err));
    QVERIFY(run.out.isEmpty());

    QVERIFY(!QFileInfo::exists(app.workFolder(kPrefix)));

    QTemporaryDir elsewhere;
    const CliRun missingImages =
        runCli(required(app) << u"--images"_s << elsewhere.filePath(u"nope"_s));
    QCOMPARE(missingImages.exitCode, 1);
    QVERIFY2(missingImages.err.contains(u"nope"_s), qPrintable(missingImages.err));
}

void TestCli::warnsAboutLargeArchives()
{
    corvane::test::TempAppFolder app;
    writeTemplates(app);
    QByteArray noise(3 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    corvane::test::writeFile(app.workFolder(kPrefix) + u"/Photos/big.png"_s, noise);

    const CliRun run = runCli(required(app));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(u"larger than 2 MB"_s), qPrintable(run.err));
    QCOMPARE(run.out.count(u'\n'), 1);
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
