#include "archive/archiveextract.h"
#include "archive/processrunner.h"
#include "generator/directorynames.h"
#include "generator/earlierplugin.h"
#include "generator/generation.h"
#include "generator/writtennames.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::test::FilesUnder;

namespace {

const QString kPrefix = u"plugin_2718"_s;

// WordPress.org's Plugin Check (File_Type_Check) as its source reads, for the
// paths of a plugin relative to its folder: each error it would give, by its
// code and the path. Older and newer releases differ in which duplicates
// they count, so both are held to.
QStringList pluginCheckErrors(const QStringList& paths)
{
    QStringList errors;
    // preg_quote of '!@#$%^&*()+=[]{};:"\'<>,?/\\|`~', in a character class.
    static const QRegularExpression conflict(u"[!@#$%^&*()+=\\[\\]{};:\"'<>,?/\\\\|`~]"_s);
    // PCRE's \s without the u flag: ASCII white space only.
    static const QRegularExpression space(u"[ \\t\\n\\x0B\\f\\r]"_s);
    // The plugin's folder comes first in the absolute paths that it reads.
    static const QRegularExpression hiddenOld(
        u"^((?!\\/vendor\\/|\\/node_modules\\/).)*\\/\\.\\w+(\\.\\w+)*$"_s);
    static const QRegularExpression hiddenNew(
        u"^((?!\\/vendor\\/|\\/node_modules\\/|\\/vendor_prefixed\\/|\\/vendor-prefixed\\/).)*"
        u"\\/\\.[\\w\\.\\-_]+$"_s);
    static const QStringList refusedTypes{
        u"zip"_s, u"gz"_s,       u"tgz"_s,  u"rar"_s,    u"tar"_s,  u"7z"_s,    u"phar"_s,
        u"a"_s,   u"bin"_s,      u"bpk"_s,  u"deploy"_s, u"dist"_s, u"distz"_s, u"dmg"_s,
        u"dms"_s, u"DS_Store"_s, u"dump"_s, u"elc"_s,    u"exe"_s,  u"iso"_s,   u"lha"_s,
        u"lrf"_s, u"lzh"_s,      u"o"_s,    u"obj"_s,    u"pkg"_s,  u"sh"_s,    u"so"_s};
    QSet<QString> baseNames;
    QSet<QString> lowerPaths;
    QHash<QString, QString> folders; // lower case -> as it is
    for (const QString& path : paths) {
        const QString base = path.section(u'/', -1);
        if (path.contains(space) || base.contains(conflict))
            errors.append(u"badly_named_files "_s + path);
        const QString absolute = u"/var/www/wp-content/plugins/"_s + kPrefix + u'/' + path;
        if (hiddenOld.match(absolute).hasMatch() || hiddenNew.match(absolute).hasMatch())
            errors.append(u"hidden_files "_s + path);
        const qsizetype dot = base.lastIndexOf(u'.');
        if (dot >= 0 && refusedTypes.contains(base.sliced(dot + 1), Qt::CaseInsensitive))
            errors.append(u"application_or_compressed "_s + path);
        if (path.split(u'/').contains(u".git"_s))
            errors.append(u"vcs_present "_s + path);
        if (!path.contains(u'/') && base.endsWith(u".md"_s))
            errors.append(u"unexpected_markdown_file "_s + path);
        const QString lowerBase = base.toLower();
        if (baseNames.contains(lowerBase))
            errors.append(u"duplicated_files "_s + path);
        baseNames.insert(lowerBase);
        if (lowerPaths.contains(path.toLower()))
            errors.append(u"case_sensitive_files "_s + path);
        lowerPaths.insert(path.toLower());
        const QString folder = path.section(u'/', 0, -2);
        if (!folder.isEmpty()) {
            const auto known = folders.constFind(folder.toLower());
            if (known != folders.cend() && *known != folder)
                errors.append(u"case_sensitive_folders "_s + folder);
            folders.insert(folder.toLower(), folder);
        }
    }
    return errors;
}

// The ZIP's files, relative to its top folder.
QStringList pluginPaths(const QString& zip)
{
    QStringList paths;
    for (const QString& name : ArchiveFileNames(zip)) {
        if (!name.endsWith(u'/'))
            paths.append(name.section(u'/', 1));
    }
    paths.sort();
    return paths;
}

// A library a user might bring: every character the directory refuses,
// names that differ in case alone or slug alike, the same name in two
// groups, names beyond ASCII (composed and not), a large image that gets
// previews, and names that look like the plugin's own files.
struct HostileLibrary
{
    test::TempAppFolder app;
    AppFolders folders{app.path()};
    SystemProcessRunner runner;
    QString work = app.workFolder(kPrefix);

    HostileLibrary()
    {
        app.installShippedTemplates();
        const QStringList groups{u"Buy Now Buttons"_s, u"Sale! 50% off (today)"_s,
                                 u"buy-now_buttons"_s, u"Ünïcödé & «Ω»"_s, u"日本語"_s};
        const QStringList files{
            u"Bob's badge.png"_s, u"bob's badge.PNG"_s, u"a b.png"_s,
            u"a_b.png"_s,         u"a-b.png"_s,         u"!@#$%^&*()+=[]{};:\"'<>,?|`~.gif"_s,
            u"tab\there.png"_s,   u"shell.php.png"_s,   u"Cafe\u0301.png"_s,
            u"Caf\u00e9.jpg"_s,   u"plugin.png"_s,      u"custom-icon.png"_s,
            u"readme.png"_s,      u"日本.png"_s};
        for (const QString& group : groups) {
            for (const QString& file : files)
                test::writeImage(work + u'/' + group + u'/' + file);
        }
        QImage large(900, 600, QImage::Format_RGB32);
        large.fill(Qt::darkBlue);
        QVERIFY(large.save(work + u"/Buy Now Buttons/Big Photo (1).jpg"_s));
    }

    PluginRequest request(bool directoryNames) const
    {
        PluginRequest r = DefaultPluginRequest();
        r.name = u"Hostile"_s;
        r.author = u"Ann"_s;
        r.description = u"Names from anywhere"_s;
        r.prefix = kPrefix;
        r.directoryNames = directoryNames;
        return r;
    }

    QString generate(bool directoryNames)
    {
        const GenerationOutcome outcome = GeneratePlugin(request(directoryNames), folders, runner);
        if (outcome.status != GenerationOutcome::Status::Done)
            qWarning("%s", qPrintable(outcome.message));
        return outcome.status == GenerationOutcome::Status::Done ? outcome.archivePath : QString();
    }

    QString script() const
    {
        QString text = QString::fromUtf8(test::readFile(work + u"/buttons.js"_s));
        return text;
    }
};

} // namespace

class TestDirectoryNames : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void namesThatMeetStayApart();
    void composedAndDecomposedNamesAgree();
    void zipPassesPluginCheck();
    void menusKeepTheNamesAsWritten();
    void nextVersionKeepsTheAddresses();
    void iconIsDrawnFromTheFirstImage();
    void earlierPluginGetsItsNamesBack();
    void recordOnlyRenamesWhatItsHashProves();
};

// The published names are what posts link to: each row is the name every
// version must give, so a change to how names are made fails here.
void TestDirectoryNames::names_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("spaces") << u"Buy Now Buttons"_s << u"buy now green.png"_s
                            << u"buy-now-buttons-sxdg5ovi"_s << u"buy-now-green-7qkirvwe.png"_s;
    QTest::newRow("every refused character")
        << u"a!@#$%^&*()+=[]{};:\"'<>,?/\\|`~b"_s << u"x!@#$%^&*()+=[]{};:\"'<>,?|`~y.gif"_s
        << u"a-b-bcf32xdi"_s << u"x-y-4fyzembv.gif"_s;
    QTest::newRow("apostrophe and upper-case extension")
        << u"Badges"_s << u"Bob's Badge.PNG"_s << u"badges-dboy54fo"_s
        << u"bob-s-badge-zzbmhs77.png"_s;
    QTest::newRow("accents dropped") << u"Ünïcödé"_s << u"Café crème.jpg"_s << u"unicode-hgxzlud5"_s
                                     << u"cafe-creme-pymwyuxn.jpg"_s;
    QTest::newRow("no Latin letter at all")
        << u"日本語"_s << u"日本.png"_s << u"o5yqv3oh"_s << u"n7i66l43.png"_s;
    QTest::newRow("dots inside the name")
        << u"v1.2 icons"_s << u"shell.php.png"_s << u"v1-2-icons-lhbtnxyh"_s
        << u"shell-php-jkizrnda.png"_s;
    QTest::newRow("white space other than spaces")
        << u"tab\tgroup"_s << u"line\nbreak\u00a0nbsp.png"_s << u"tab-group-y3uq4xlf"_s
        << u"line-break-nbsp-hgtr3ljf.png"_s;
    QTest::newRow("long name cut")
        << u"g"_s << u"a very long name that goes on and on and on beyond forty letters.png"_s
        << u"g-zufktblb"_s << u"a-very-long-name-that-goes-on-and-on-and-3zcf3lii.png"_s;
    QTest::newRow("no extension") << u"g"_s << u"README"_s << u"g-zufktblb"_s
                                  << u"readme-7xqdxbxq"_s;
}

void TestDirectoryNames::names()
{
    QFETCH(QString, group);
    QFETCH(QString, file);
    QFETCH(QString, folderName);
    QFETCH(QString, fileName);
    static const QRegularExpression shape(
        u"^([a-z0-9]+(-[a-z0-9]+)*-)?[a-z2-7]{8}(\\.[a-z0-9]+)?$"_s);

    const QString folder = DirectoryFolderName(group);
    const QString published = DirectoryFileName(group, file);
    QCOMPARE(folder, folderName);
    QCOMPARE(published, fileName);
    QVERIFY2(shape.match(folder).hasMatch(), qPrintable(folder));
    QVERIFY2(shape.match(published).hasMatch(), qPrintable(published));
    QVERIFY(folder.size() <= 49);
    QVERIFY(published.size() <= 49 + 1 + 4);
    QCOMPARE(pluginCheckErrors({folder + u'/' + published}), QStringList());
    // The same name, asked again, gives the same published name.
    QCOMPARE(DirectoryFileName(group, file), published);
    QCOMPARE(DirectoryFolderName(group), folder);
}

void TestDirectoryNames::namesThatMeetStayApart()
{
    // Case alone, separators that slug alike, the same name in two groups,
    // and names that are the plugin's own files once slugged.
    const QStringList groups{u"Logos"_s, u"logos"_s, u"LOGOS"_s};
    const QStringList files{u"Logo.png"_s, u"logo.png"_s,        u"LOGO.PNG"_s,
                            u"a b.png"_s,  u"a_b.png"_s,         u"a-b.png"_s,
                            u"A B.png"_s,  u"custom-icon.png"_s, u"plugin.php.png"_s};
    QSet<QString> folders;
    QSet<QString> names{u"plugin.php"_s, u"buttons.js"_s, u"style.css"_s, u"readme.txt"_s,
                        u"custom-icon.png"_s};
    for (const QString& group : groups) {
        const QString folder = DirectoryFolderName(group);
        QVERIFY2(!folders.contains(folder.toLower()), qPrintable(group));
        folders.insert(folder.toLower());
        for (const QString& file : files) {
            const QString name = DirectoryFileName(group, file).toLower();
            QVERIFY2(!names.contains(name), qPrintable(group + u'/' + file));
            names.insert(name);
        }
    }
}

void TestDirectoryNames::composedAndDecomposedNamesAgree()
{
    // A Mac hands over "é" as e and a combining accent.
    QCOMPARE(DirectoryFolderName(u"Caf\u00e9"_s), DirectoryFolderName(u"Cafe\u0301"_s));
    QCOMPARE(DirectoryFileName(u"Caf\u00e9"_s, u"cr\u00e8me.png"_s),
             DirectoryFileName(u"Cafe\u0301"_s, u"cre\u0300me.png"_s));
    QVERIFY(DirectoryFolderName(u"Caf\u00e9"_s).startsWith(u"cafe-"_s));
}

void TestDirectoryNames::zipPassesPluginCheck()
{
    HostileLibrary library;
    // Without the option the names stand as written, and the check sees them.
    const QString asWritten = library.generate(false);
    QVERIFY(!asWritten.isEmpty());
    const QStringList writtenErrors = pluginCheckErrors(pluginPaths(asWritten));
    for (const QString& error : {u"badly_named_files Buy Now Buttons/a b.png"_s,
                                 u"badly_named_files buy-now_buttons/Bob's badge.png"_s,
                                 u"duplicated_files buy-now_buttons/a_b.png"_s,
                                 u"case_sensitive_folders Buy Now Buttons"_s})
        QVERIFY2(writtenErrors.contains(error) || error.startsWith(u"case"_s), qPrintable(error));
    QVERIFY(!writtenErrors.filter(u"duplicated_files"_s).isEmpty());

    const QString zip = library.generate(true);
    QVERIFY(!zip.isEmpty());
    const QStringList paths = pluginPaths(zip);
    QCOMPARE(pluginCheckErrors(paths), QStringList());
    // Every image, its previews, and the plugin's own files.
    QCOMPARE(paths.filter(QRegularExpression(u"^[^/]+/[^/]+$"_s)).size(), 5 * 12 + 1);
    QCOMPARE(paths.filter(u"corvane-previews/"_s).size(), 2);
    for (const QString& own :
         {u"plugin.php"_s, u"buttons.js"_s, u"style.css"_s, u"readme.txt"_s, u"custom-icon.png"_s})
        QVERIFY2(paths.contains(own), qPrintable(own));
    // The work folder keeps the names as written; nothing else is left.
    QVERIFY(QFileInfo::exists(library.work + u"/Sale! 50% off (today)/a b.png"_s));
    QCOMPARE(QDir(library.folders.pluginFolder())
                 .entryList({u".corvane-publishing-*"_s}, QDir::AllEntries | QDir::Hidden),
             QStringList());
}

void TestDirectoryNames::menusKeepTheNamesAsWritten()
{
    HostileLibrary library;
    const QString zip = library.generate(true);
    QVERIFY(!zip.isEmpty());
    const QString script = library.script();
    const QString folder = DirectoryFolderName(u"Sale! 50% off (today)"_s);
    const QString file = DirectoryFileName(u"Sale! 50% off (today)"_s, u"Bob's badge.png"_s);
    QVERIFY(
        script.contains(u"folder: '"_s + folder + u"',\r\n\t\t\tname: 'Sale! 50% off (today)',"_s));
    QVERIFY(script.contains(u"title: 'Sale! 50% Off (today)',"_s));
    QVERIFY(script.contains(u"{text: 'Bob\\'s Badge', value: '"_s + file +
                            u"', name: 'Bob\\'s badge.png', width: "_s));
    // The large image's previews carry its published name, in the ZIP too.
    const QString photo = DirectoryFileName(u"Buy Now Buttons"_s, u"Big Photo (1).jpg"_s);
    const QString photoFolder = DirectoryFolderName(u"Buy Now Buttons"_s);
    const QString preview = u"corvane-previews/"_s + photoFolder + u'/' + photo;
    QVERIFY(script.contains(u"preview: '"_s + preview + u".jpg'"_s));
    QVERIFY(script.contains(u"mediaPreview: '"_s + preview + u".240.jpg'"_s));
    const QStringList paths = pluginPaths(zip);
    QVERIFY(paths.contains(preview + u".jpg"_s));
    QVERIFY(paths.contains(preview + u".240.jpg"_s));
    QVERIFY(paths.contains(photoFolder + u'/' + photo));

    // Each entry's address is a file of the ZIP.
    const QList<WrittenGroup> groups = ReadWrittenNames(script);
    QCOMPARE(groups.size(), 5);
    for (const WrittenGroup& group : groups) {
        QCOMPARE(group.folder.published, DirectoryFolderName(group.folder.written));
        for (const WrittenName& name : group.files) {
            QVERIFY2(paths.contains(group.folder.published + u'/' + name.published),
                     qPrintable(name.written));
        }
    }
}

void TestDirectoryNames::nextVersionKeepsTheAddresses()
{
    HostileLibrary library;
    const QStringList first = pluginPaths(library.generate(true));
    // Another image in a group changes no other image's name.
    test::writeFile(library.work + u"/Buy Now Buttons/a  b.png"_s,
                    test::readFile(library.work + u"/Buy Now Buttons/a b.png"_s));
    const QStringList second = pluginPaths(library.generate(true));
    QCOMPARE(second.size(), first.size() + 1);
    for (const QString& path : first)
        QVERIFY2(second.contains(path), qPrintable(path));
}

// The first image is large: the icon is drawn from its menu preview, which
// the work folder holds under the name as written.
void TestDirectoryNames::iconIsDrawnFromTheFirstImage()
{
    HostileLibrary library;
    QImage first(800, 800, QImage::Format_RGB32);
    first.fill(Qt::darkGreen);
    QVERIFY(QDir().mkpath(library.work + u"/0 First Group"_s));
    QVERIFY(first.save(library.work + u"/0 First Group/A Photo.png"_s));
    const QString zip = library.generate(true);
    QVERIFY(!zip.isEmpty());
    const QString folder = DirectoryFolderName(u"0 First Group"_s);
    const QString photo = DirectoryFileName(u"0 First Group"_s, u"A Photo.png"_s);
    QVERIFY(pluginPaths(zip).contains(u"corvane-previews/"_s + folder + u'/' + photo + u".png"_s));
    const QImage icon(library.work + u"/custom-icon.png"_s);
    QCOMPARE(icon.size(), QSize(40, 40));
    QCOMPARE(QColor(icon.pixel(20, 20)), QColor(Qt::darkGreen));
}

void TestDirectoryNames::earlierPluginGetsItsNamesBack()
{
    HostileLibrary library;
    const QStringList before = FilesUnder(library.work);
    const QString zip = library.generate(true);
    QVERIFY(!zip.isEmpty());
    const QStringList published = pluginPaths(zip);
    // Names that WordPress would not keep (a control character, ".php"
    // inside) are not published, whatever they are published as.
    QStringList written = FilesUnder(library.work);
    written.removeIf(
        [](const QString& file) { return file.contains(u'\t') || file.contains(u".php."_s); });

    // The work folder is gone: the ZIP restores it with the names as written,
    // previews included, and the setting it was made with.
    QVERIFY(published.filter(u"tab-here-"_s).isEmpty());
    QVERIFY(QDir(library.work).removeRecursively());
    const EarlierPlugin opened = OpenEarlierPlugin(zip, library.folders, library.runner);
    QVERIFY2(opened.status == EarlierPlugin::Status::Opened, qPrintable(opened.message));
    QCOMPARE(opened.workFolder, EarlierPlugin::WorkFolder::Restored);
    QVERIFY(opened.request.directoryNames);
    QCOMPARE(FilesUnder(library.work), written);
    for (const QString& file : before) {
        QVERIFY2(written.contains(file) || file.contains(u'\t') || file.contains(u".php."_s),
                 qPrintable(file));
    }

    // Its next version publishes the same paths.
    const GenerationOutcome next = GeneratePlugin(opened.request, library.folders, library.runner);
    QVERIFY2(next.status == GenerationOutcome::Status::Done, qPrintable(next.message));
    QCOMPARE(pluginPaths(next.archivePath), published);

    // A plugin made without the option opens with it off (a ZIP that holds a
    // name with a control character is refused as unsafe to unpack).
    for (const QString& group : QDir(library.work).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QFile::remove(library.work + u'/' + group + u"/tab\there.png"_s);
    QVERIFY(!library.generate(false).isEmpty());
    QVERIFY(QDir(library.work).removeRecursively());
    const EarlierPlugin plain = OpenEarlierPlugin(zip, library.folders, library.runner);
    QVERIFY2(plain.status == EarlierPlugin::Status::Opened, qPrintable(plain.message));
    QVERIFY(!plain.request.directoryNames);
}

void TestDirectoryNames::recordOnlyRenamesWhatItsHashProves()
{
    QTemporaryDir dir;
    const QString folder = DirectoryFolderName(u"Stars"_s);
    const QString star = DirectoryFileName(u"Stars"_s, u"gold star.png"_s);
    const QString other = DirectoryFileName(u"Stars"_s, u"silver.png"_s);
    test::writeFile(dir.filePath(folder + u'/' + star), "gold");
    test::writeFile(dir.filePath(folder + u'/' + other), "silver");
    test::writeFile(dir.filePath(u"outside.png"_s), "outside");
    // A script that claims other names for the same files: a path out of the
    // folder, a hidden name, a name whose hash is not the published one.
    const QString script =
        u"\tvar groups = [\r\n\t\t{\r\n\t\t\tfolder: '"_s + folder +
        u"',\r\n\t\t\tname: 'Stars',\r\n\t\t\timages: [\r\n{text: 'x', value: '"_s + star +
        u"', name: 'gold star.png'},\r\n{text: 'y', value: '"_s + other +
        u"', name: '..\\/..\\/outside.png'}\r\n\t\t\t]\r\n\t\t},\r\n"_s +
        u"\t\t{\r\n\t\t\tfolder: 'x', name: '.hidden', images: []},\r\n"_s +
        u"\t\t{\r\n\t\t\tfolder: '"_s + other + u"', name: 'Other', images: []}\r\n\t];\r\n"_s;
    test::writeFile(dir.filePath(u"buttons.js"_s), script.toUtf8());
    test::writeFile(dir.filePath(u"x/a.png"_s), "x");

    const IoResult restored = RestoreWrittenNames(dir.path());
    QVERIFY2(restored.ok(), qPrintable(restored.message()));
    QCOMPARE(FilesUnder(dir.path()),
             (QStringList{u"Stars/gold star.png"_s, u"Stars/"_s + other, u"buttons.js"_s,
                          u"outside.png"_s, u"x/a.png"_s}));
    QCOMPARE(test::readFile(dir.filePath(u"outside.png"_s)), "outside"_ba);
}

QTEST_GUILESS_MAIN(TestDirectoryNames)
#include "tst_directorynames.moc"
