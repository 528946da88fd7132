/*
 * Checks how a list of command-line arguments becomes a CliParse: the action to take, the
 * filled-in options, or a text for the user. The tests go through one helper that puts a program
 * name in front and hands the list to ParseCliArguments, then compare the result in memory, so no
 * plugin is generated here. Three tests are driven by tables whose rows name the arguments and
 * what must come out. They keep no state between them, so a new case is usually just another row.
 */
#include "cli/cliarguments.h"

#include <QDir>
#include <QTest>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// The first element stands where the program's own name does in argv, so tests list only what
// follows it. An empty list therefore means a run without arguments, and "Badges" alone is a stray
// argument rather than the program name.
CliParse parse(const QStringList& arguments)
{
    return ParseCliArguments(QStringList{u"corvane-cli"_s} + arguments);
}

} // namespace

// Qt Test finds the tests as private slots and runs a slot's namesake ending in _data first to
// build its table. A renamed test therefore needs its _data slot renamed with it.
class TestCliArguments : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAreTheWindowsInitialTexts();
    void optionsFillTheirField_data();
    void optionsFillTheirField();
    void bannerOptionsTurnBrandingOn_data();
    void bannerOptionsTurnBrandingOn();
    void foldersAndPrefix();
    void helpAndVersion();
    void mistakes_data();
    void mistakes();
};

void TestCliArguments::defaultsAreTheWindowsInitialTexts()
{
    const CliParse result = parse({});
    QCOMPARE(result.action, CliParse::Action::Generate);
    const PluginRequest& request = result.options.request;
    const PluginRequest initial = DefaultPluginRequest();
    QCOMPARE(request.uri, initial.uri);
    QCOMPARE(request.version, initial.version);
    QCOMPARE(request.license, initial.license);
    QCOMPARE(request.authorUrl, initial.authorUrl);
    QCOMPARE(request.bannerUrl, initial.bannerUrl);
    QCOMPARE(request.bannerLinkTo, initial.bannerLinkTo);
    // The comparisons above would still hold if a default changed, since both sides would move
    // together; these literals pin three of the values themselves.
    QCOMPARE(initial.uri, u"http://www."_s);
    QCOMPARE(initial.version, u"1.0"_s);
    QCOMPARE(initial.license, u"GPL"_s);
    // Parsing accepts a run without name, description or author: the action is still Generate and
    // the fields stay empty.
    QVERIFY(request.name.isEmpty() && request.description.isEmpty() && request.author.isEmpty());
    QVERIFY(request.prefix.isEmpty());
    QVERIFY(!request.addBranding);
    QVERIFY(!request.directoryNames);
    QVERIFY(result.options.imagesFolder.isEmpty());
    QVERIFY(result.options.appFolder.isEmpty());
}

void TestCliArguments::optionsFillTheirField_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    // A pointer to member lets each row choose the field that its option must fill. The type here
    // and in QFETCH must be the same, or Qt Test aborts.
    QTest::addColumn<QString PluginRequest::*>("field");

    // The outer spaces are part of the expected value, so parsing must not trim the name.
    QTest::newRow("name") << u"--name"_s << u" Bob's Badges "_s << &PluginRequest::name;
    // A description may hold line breaks, and CR LF must arrive unchanged; the same break in a
    // name is an error in mistakes_data().
    QTest::newRow("description, several lines")
        << u"--description"_s << u"first\r\nsecond"_s << &PluginRequest::description;
    QTest::newRow("author") << u"--author"_s << u"Ann"_s << &PluginRequest::author;
    QTest::newRow("uri") << u"--uri"_s << u"https://example.org/p"_s << &PluginRequest::uri;
    QTest::newRow("version") << u"--plugin-version"_s << u"2.5"_s << &PluginRequest::version;
    QTest::newRow("license") << u"--license"_s << u"MIT"_s << &PluginRequest::license;
    QTest::newRow("author url") << u"--author-url"_s << u"https://ann.example"_s
                                << &PluginRequest::authorUrl;
}

void TestCliArguments::optionsFillTheirField()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(QString PluginRequest::*, field);

    // Both spellings must give the same field. For the author row these are "--author", "Ann" as
    // two arguments and "--author=Ann" as one.
    const CliParse separate = parse({option, value});
    QCOMPARE(separate.action, CliParse::Action::Generate);
    QCOMPARE(separate.options.request.*field, value);
    const CliParse joined = parse({option + u'=' + value});
    QCOMPARE(joined.options.request.*field, value);
    // Of the options that take a text, those in this table must leave branding off, unlike the
    // banner options.
    QVERIFY(!separate.options.request.addBranding);
}

void TestCliArguments::bannerOptionsTurnBrandingOn_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("bannerUrl");
    QTest::addColumn<QString>("bannerLinkTo");

    QTest::newRow("--branding") << QStringList{u"--branding"_s} << u"http://www."_s
                                << u"http://www."_s;
    // Only one of the two addresses is given, so the other must keep its default while branding is
    // switched on.
    QTest::newRow("--banner-url") << QStringList{u"--banner-url"_s, u"http://b.test/x.png"_s}
                                  << u"http://b.test/x.png"_s << u"http://www."_s;
    QTest::newRow("--banner-link") << QStringList{u"--banner-link"_s, u"http://l.test/"_s}
                                   << u"http://www."_s << u"http://l.test/"_s;
    // Even a value equal to the default counts, as typing it into the box would.
    QTest::newRow("--banner-url with the default")
        << QStringList{u"--banner-url"_s, u"http://www."_s} << u"http://www."_s << u"http://www."_s;
}

void TestCliArguments::bannerOptionsTurnBrandingOn()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, bannerUrl);
    QFETCH(QString, bannerLinkTo);
    const CliParse result = parse(arguments);
    QCOMPARE(result.action, CliParse::Action::Generate);
    QVERIFY(result.options.request.addBranding);
    QCOMPARE(result.options.request.bannerUrl, bannerUrl);
    QCOMPARE(result.options.request.bannerLinkTo, bannerLinkTo);
}

void TestCliArguments::foldersAndPrefix()
{
    const CliParse result = parse({u"--images"_s, u"/home/ann/My Images"_s, u"--app-folder"_s,
                                   u"relative/app"_s, u"--prefix"_s, u"plugin_0499499"_s});
    QCOMPARE(result.action, CliParse::Action::Generate);
    QCOMPARE(result.options.imagesFolder, u"/home/ann/My Images"_s);
    // A relative application folder stays as typed, whereas the icon's path below is made
    // absolute.
    QCOMPARE(result.options.appFolder, u"relative/app"_s);
    QCOMPARE(result.options.request.prefix, u"plugin_0499499"_s);
    // Without --icon the field must stay empty; resolving an empty path would yield the current
    // folder instead.
    QVERIFY(result.options.request.iconFile.isEmpty());

    // The icon's path is taken from where the command runs.
    const CliParse icon = parse({u"--icon"_s, u"art/button.png"_s});
    QCOMPARE(icon.action, CliParse::Action::Generate);
    QCOMPARE(icon.options.request.iconFile, QDir::current().absoluteFilePath(u"art/button.png"_s));

    const CliParse named = parse({u"--directory-names"_s});
    QCOMPARE(named.action, CliParse::Action::Generate);
    QVERIFY(named.options.request.directoryNames);
}

void TestCliArguments::helpAndVersion()
{
    // Help wins although a valid option comes before it.
    const CliParse help = parse({u"--name"_s, u"x"_s, u"-h"_s});
    QCOMPARE(help.action, CliParse::Action::ShowHelp);
    for (const QString& option :
         {u"--images"_s, u"--plugin-version"_s, u"--app-folder"_s, u"--banner-url"_s,
          u"--directory-names"_s, u"WordPress.org"_s, u"Default: \"GPL\""_s})
        QVERIFY2(help.text.contains(option), qPrintable(option));
    // This is the program's own version, which is why the plugin's version is set with
    // --plugin-version. Only the start of the text is compared, so a new release number doesn't
    // break the test.
    const CliParse version = parse({u"--version"_s});
    QCOMPARE(version.action, CliParse::Action::ShowVersion);
    QVERIFY(version.text.startsWith(u"corvane-cli "_s));
}

void TestCliArguments::mistakes_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A piece of text that the error message must contain, so that the user can tell which
    // argument was wrong.
    QTest::addColumn<QString>("named");

    QTest::newRow("unknown option") << QStringList{u"--nme"_s, u"x"_s} << u"nme"_s;
    QTest::newRow("missing value") << QStringList{u"--name"_s} << u"name"_s;
    QTest::newRow("stray argument") << QStringList{u"Badges"_s} << u"Badges"_s;
    QTest::newRow("empty images folder") << QStringList{u"--images"_s, QString()} << u"--images"_s;
    // The joined form delivers an empty value within a single argument and must be refused like
    // the two-argument form above.
    QTest::newRow("empty images folder, one argument")
        << QStringList{u"--images="_s} << u"--images"_s;
    QTest::newRow("empty application folder")
        << QStringList{u"--app-folder"_s, QString()} << u"--app-folder"_s;
    QTest::newRow("empty earlier plugin") << QStringList{u"--open"_s, QString()} << u"--open"_s;
    QTest::newRow("line break in the name") << QStringList{u"--name"_s, u"a\nb"_s} << u"--name"_s;
    // U+2029 counts as a line break too, so looking for \n and \r alone would let this row
    // through.
    QTest::newRow("paragraph separator in the licence")
        << QStringList{u"--license"_s, u"GPL\u2029v2"_s} << u"--license"_s;
    QTest::newRow("CR in the author url")
        << QStringList{u"--author-url"_s, u"http://a\r.test"_s} << u"--author-url"_s;
    // The prefix names a folder below plugin/. From there, plugin_1/../../x would climb out of
    // plugin/ and end at x beside it. Here the message must quote the value, not the option.
    QTest::newRow("prefix with a path")
        << QStringList{u"--prefix"_s, u"plugin_1/../../x"_s} << u"plugin_1/../../x"_s;
    QTest::newRow("icon without a path") << QStringList{u"--icon"_s, u""_s} << u"--icon"_s;
    QTest::newRow("prefix without digits")
        << QStringList{u"--prefix"_s, u"plugin_"_s} << u"--prefix"_s;
}

void TestCliArguments::mistakes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    const CliParse result = parse(arguments);
    QCOMPARE(result.action, CliParse::Action::Error);
    // On failure this prints the message actually received, which QVERIFY alone would not show.
    QVERIFY2(result.text.contains(named), qPrintable(result.text));
}

QTEST_GUILESS_MAIN(TestCliArguments)
#include "tst_cliarguments.moc"
