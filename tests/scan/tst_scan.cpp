/*
 * Checks how a work folder is divided into group folders and other entries, how the files of a
 * group are divided into images and names left out, and how a file's name and first bytes decide
 * whether it may be published. Slots ending in _data fill a table, and Qt Test runs the slot of
 * the same name once per row. The tests on folders build their own temporary trees and share
 * nothing, so they can run in any order. Listings are compared as whole ordered lists, which
 * checks the sort order along with the sorting into groups, images and the rest.
 */
#include "scan/folderlisting.h"
#include "scan/imagecontent.h"
#include "scan/publishablename.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <random>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using namespace corvane;

// Qt Test finds the tests through the private slots. The platform condition around a slot here has
// to match the one around its definition, or the program does not link.
class TestScan : public QObject
{
    Q_OBJECT

private slots:
#ifdef Q_OS_WIN
    void hiddenAndSystemAttributes();
#else
    // Links, pipes, and names Windows cannot hold.
    void workFolderGroups();
    void groupFiles();
#endif
    void workFolderWithoutGroups();
    void imageExtensions_data();
    void imageExtensions();
    void groupFilesOfMissingFolder();
#ifndef Q_OS_WIN
    // Names of bytes that are no UTF-8; a Windows name is UTF-16 text.
    void namesThatAreNotText();
#endif
    void contentFormats_data();
    void contentFormats();
    void namesPublishedAsTheyAre_data();
    void namesPublishedAsTheyAre();
    void sortNames_data();
    void sortNames();
    void sortNamesAsCaseInsensitiveCompare();
};

#ifdef Q_OS_WIN
namespace {

// Replaces the whole attribute set of the path rather than adding to it, so flags are combined in
// one call. QVERIFY2 returns only from this helper: on failure the test is marked as failed, but
// the caller goes on.
void setAttributes(const QString& path, DWORD attributes)
{
    // Held in a local so that the buffer behind c_str() lives through the call.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    QVERIFY2(SetFileAttributesW(native.c_str(), attributes), qPrintable(path));
}

} // namespace

void TestScan::hiddenAndSystemAttributes()
{
    // On Windows the file system's attributes say what is hidden; a leading
    // dot is an ordinary part of a name there.
    QTemporaryDir work;
    const QDir dir(work.path());
    for (const QString& name : {u"Arrows"_s, u"Hidden"_s, u"System"_s, u"Read-only"_s})
        QVERIFY(dir.mkpath(name));
    setAttributes(work.filePath(u"Hidden"_s), FILE_ATTRIBUTE_HIDDEN);
    setAttributes(work.filePath(u"System"_s), FILE_ATTRIBUTE_SYSTEM);
    setAttributes(work.filePath(u"Read-only"_s), FILE_ATTRIBUTE_READONLY);
    const WorkFolderEntries listing = ListWorkFolder(work.path() + u"/"_s);
    // Read-only says nothing about visibility, so that folder stays a group; hidden or system
    // alone is enough to move one to the others.
    QCOMPARE(listing.groups, (QStringList{u"Arrows"_s, u"Read-only"_s}));
    QCOMPARE(listing.others, (QStringList{u"Hidden"_s, u"System"_s}));

    const QString group = work.filePath(u"Arrows"_s);
    for (const QString& name : {u"left.png"_s, u"Thumbs.png"_s, u"desktop.png"_s, u"up.PNG"_s,
                                u"Ünï 'q.jpg"_s, u"logo.svg"_s})
        test::writeFile(group + u'/' + name, "x");
    // Thumbs.png and desktop.png have an accepted extension, so only their attributes can put them
    // among the names left out. logo.svg is left out for its extension.
    setAttributes(group + u"/Thumbs.png"_s, FILE_ATTRIBUTE_HIDDEN);
    setAttributes(group + u"/desktop.png"_s, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    setAttributes(group + u"/up.PNG"_s, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    const GroupFileList files = ListGroupFiles(group);
    QVERIFY(files.ok);
    QCOMPARE(files.names, (QStringList{u"left.png"_s, u"up.PNG"_s, u"Ünï 'q.jpg"_s}));
    QCOMPARE(files.leftOut, (QStringList{u"desktop.png"_s, u"logo.svg"_s, u"Thumbs.png"_s}));
    // Windows does not delete a file while it is read-only, so the attribute is cleared before the
    // temporary folder is removed.
    setAttributes(group + u"/up.PNG"_s, FILE_ATTRIBUTE_NORMAL);
}
#else
// A group is a direct subfolder that is neither a link nor named with a leading dot. It may be
// empty; files, links and dot folders go to the others.
void TestScan::workFolderGroups()
{
    QTemporaryDir work;
    // A real folder as the link's target: "linked" is kept out of the groups because it is a link,
    // not because it leads nowhere.
    QTemporaryDir outside;
    const QDir dir(work.path());
    for (const QString& name : {u"Buy Now Buttons"_s, u"arrows"_s, u"Empty"_s, u".hidden"_s,
                                u"2024 Icons"_s, u"Ünïcode"_s})
        QVERIFY(dir.mkpath(name));
    // Must not show up in either list, since the listing goes one level deep.
    QVERIFY(dir.mkpath(u"arrows/nested"_s));
    test::writeFile(work.filePath(u"plugin.php"_s), "x");
    test::writeFile(work.filePath(u"loose.png"_s), "x");
    QVERIFY(QFile::link(outside.path(), work.filePath(u"linked"_s)));

    // Case is folded before comparing: by plain code units "Buy Now Buttons" (B is 0x42) would
    // come before "arrows" (a is 0x61).
    const QStringList expected{u"2024 Icons"_s, u"arrows"_s, u"Buy Now Buttons"_s, u"Empty"_s,
                               u"Ünïcode"_s};
    QCOMPARE(ListWorkFolder(work.path() + u"/"_s).groups, expected);
    QCOMPARE(ListWorkFolder(work.path() + u"/"_s).groups,
             expected); // a second call lists each once
    // The path has no trailing slash this time; both spellings are accepted.
    QCOMPARE(ListWorkFolder(work.path()).others,
             (QStringList{u".hidden"_s, u"linked"_s, u"loose.png"_s, u"plugin.php"_s}));
}

// Only regular files with an image extension and no leading dot are listed as names. Everything
// else directly in the folder is reported in leftOut rather than dropped.
void TestScan::groupFiles()
{
    QTemporaryDir group;
    QTemporaryDir outside;
    test::writeFile(outside.filePath(u"target.png"_s), "x");
    // The content is a single "x", so the listing has to go by name and file type, not by bytes.
    // b.png and B.png need a file system that tells case apart.
    for (const QString& name :
         {u"b.png"_s, u"A.PNG"_s, u"c.jpeg"_s, u"notes.txt"_s, u"README"_s, u".thumbs.png"_s,
          u"B.png"_s, u"logo.svg"_s, u"photo.webp"_s, u"icon.Ico"_s, u"line\nbreak.gif"_s,
          u"Ünï 'q\" *?.jpg"_s, u"stray.php"_s})
        test::writeFile(group.filePath(name), "x");
    // The subfolder is reported once as "sub"; the image within it appears in neither list.
    QVERIFY(QDir(group.path()).mkpath(u"sub/inner"_s));
    test::writeFile(group.filePath(u"sub/inner.png"_s), "x");
    QVERIFY(QFile::link(outside.filePath(u"target.png"_s), group.filePath(u"link.png"_s)));
    QVERIFY(QFile::link(outside.path(), group.filePath(u"folder link.png"_s)));
    // A pipe with an image extension shows that the file type counts too. Opening one for reading
    // would wait for a writer.
    QCOMPARE(mkfifo(QFile::encodeName(group.filePath(u"pipe.png"_s)).constData(), 0600), 0);

    const GroupFileList files = ListGroupFiles(group.path());
    QVERIFY(files.ok);
    // B.png and b.png are equal when folded, so the exact name decides: B is 0x42, b is 0x62.
    QCOMPARE(files.names,
             (QStringList{u"A.PNG"_s, u"B.png"_s, u"b.png"_s, u"c.jpeg"_s, u"icon.Ico"_s,
                          u"line\nbreak.gif"_s, u"photo.webp"_s, u"Ünï 'q\" *?.jpg"_s}));
    QCOMPARE(files.leftOut,
             (QStringList{u".thumbs.png"_s, u"folder link.png"_s, u"link.png"_s, u"logo.svg"_s,
                          u"notes.txt"_s, u"pipe.png"_s, u"README"_s, u"stray.php"_s, u"sub"_s}));
}
#endif

// A folder holding only files and a folder that does not exist both give an empty list of groups,
// so that list alone does not tell them apart.
void TestScan::workFolderWithoutGroups()
{
    QTemporaryDir work;
    test::writeFile(work.filePath(u"only-a-file.png"_s), "x");
    QCOMPARE(ListWorkFolder(work.path() + u"/"_s).groups, QStringList());
    QCOMPARE(ListWorkFolder(work.filePath(u"missing/"_s)).groups, QStringList());
}

#ifndef Q_OS_WIN
// Unpacked from an archive of another system, or copied from its disk.
void TestScan::namesThatAreNotText()
{
    QTemporaryDir work;
    // Paths are put together as bytes from here on, because a QString cannot carry a byte such as
    // 0xff through to the file system.
    const QByteArray root = QFile::encodeName(work.path());
    test::writeFile(work.filePath(u"G/ok.png"_s), "x");
    // Succeeds as well when the folder already exists.
    QVERIFY(QDir().mkpath(work.filePath(u"G"_s)));
    {
        // A hex escape takes in every hex digit after it. The "." here and the "u" in the folder
        // name below end it; a letter from a to f there would need a split literal.
        const QByteArray path = QByteArray(root + "/G/bad\xff.png");
        FILE* file = std::fopen(path.constData(), "w");
        QVERIFY(file);
        std::fclose(file);
        QCOMPARE(::mkdir(QByteArray(root + "/Gr\xfe\xfeup").constData(), 0700), 0);
    }

    const WorkFolderEntries entries = ListWorkFolder(work.path());
    QCOMPARE(entries.groups, QStringList{u"G"_s});
    // Each undecodable byte becomes one U+FFFD, so two bytes 0xfe give two. Such text does not
    // encode back to the name on disk, which is why it is kept apart from the groups.
    QCOMPARE(entries.unreadable, QStringList{u"Gr\ufffd\ufffdup"_s});
    const GroupFileList files = ListGroupFiles(work.filePath(u"G"_s));
    QCOMPARE(files.names, QStringList{u"ok.png"_s});
    QCOMPARE(files.unreadable, QStringList{u"bad\ufffd.png"_s});
}
#endif

void TestScan::imageExtensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("image");
    // Case is ignored and the last extension counts, as in "a.b.gif". ".png" passes here although
    // ListGroupFiles leaves out names with a leading dot: that rule belongs to the listing.
    for (const char* name : {"a.png", "a.jpg", "a.jpeg", "a.jpe", "a.gif", "a.webp", "a.avif",
                             "a.bmp", "a.ico", "a.PNG", "a.JpEg", "a.b.gif", ".png"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // "a.png.php" fails because only the part after the last dot counts, and "a.png " because the
    // trailing space is not trimmed.
    for (const char* name : {"a.svg", "a.SVG", "a.svgz", "a.php", "a.png.php", "a.txt", "png",
                             "a.png ", "a.tiff", "a.", "a"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void TestScan::imageExtensions()
{
    QFETCH(QString, name);
    QFETCH(bool, image);
    QCOMPARE(HasImageExtension(name), image);
}

// A missing folder is reported through ok, so a caller can tell it from an empty one.
void TestScan::groupFilesOfMissingFolder()
{
    QTemporaryDir work;
    QVERIFY(!ListGroupFiles(work.filePath(u"gone"_s)).ok);
}

void TestScan::contentFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("format"); // what the first bytes show
    QTest::addColumn<bool>("published");

    // The expected format comes from ImageNameFormat, so these rows also require that the format
    // read from the bytes carries the same label as the one read from the name.
    for (const char* name :
         {"a.png", "a.JPG", "a.jpeg", "a.jpe", "a.gif", "a.webp", "a.bmp", "a.ico", "a.avif"}) {
        const QString file = QString::fromLatin1(name);
        QTest::newRow(name) << file << test::ImageBytes(file) << ImageNameFormat(file) << true;
    }
    QTest::newRow("AVIF among the compatible brands")
        << u"a.avif"_s << QByteArray::fromHex("0000001c667479706d69663100000000617669666d696166")
        << u"AVIF"_s << true;
    // Bytes that match no known format give an empty format, and the extension does not rescue the
    // file.
    QTest::newRow("HEIF named .avif")
        << u"a.avif"_s << QByteArray::fromHex("00000018667479706865696300000000686569636d696631")
        << QString() << false;
    // The _ba literal keeps its full length, so the null byte in the middle does not cut the data
    // short.
    QTest::newRow("TIFF named .png") << u"a.png"_s << "II*\0........"_ba << u"TIFF"_s << false;
    QTest::newRow("big-endian TIFF named .jpg")
        << u"a.jpg"_s << "MM\0*...."_ba << u"TIFF"_s << false;
    // Both formats may be published on their own; the refusal comes from the name and the bytes
    // disagreeing.
    QTest::newRow("JPEG named .png")
        << u"a.png"_s << test::ImageBytes(u"a.jpg"_s) << u"JPEG"_s << false;
    QTest::newRow("PNG named .gif")
        << u"a.gif"_s << test::ImageBytes(u"a.png"_s) << u"PNG"_s << false;
    // Spaces before the markup must not hide it.
    QTest::newRow("SVG named .png") << u"a.png"_s << "  <?xml?><svg>"_ba << u"SVG"_s << false;
    QTest::newRow("PDF named .png") << u"a.png"_s << "%PDF-1.7"_ba << u"PDF"_s << false;
    // The two letters BM alone are not enough to be taken for a bitmap.
    QTest::newRow("text beginning BM")
        << u"a.bmp"_s << "BMW owners' notes, page one"_ba << QString() << false;
    QTest::newRow("nothing") << u"a.png"_s << QByteArray() << QString() << false;
}

// A refusal has to mention the format that the name promises: for JPEG bytes in a.png, that is the
// format of a .png name.
void TestScan::contentFormats()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QString, format);
    QFETCH(bool, published);
    QCOMPARE(ImageContentFormat(head), format);
    const QString refusal = ImageContentRefusal(name, head);
    QCOMPARE(refusal.isEmpty(), published);
    if (!published)
        QVERIFY2(refusal.contains(ImageNameFormat(name)), qPrintable(refusal));
}

void TestScan::namesPublishedAsTheyAre_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("imageRefusal"); // a word of the reason, or empty: published
    QTest::addColumn<bool>("groupRefused");

    QTest::newRow("plain") << u"Bob's badge.png"_s << QString() << false;
    QTest::newRow("non-ASCII") << u"Ünïcode – äpfel.jpg"_s << QString() << false;
    QTest::newRow("dots in a version") << u"badge.v2.png"_s << QString() << false;
    QTest::newRow("dots in a date") << u"2024.01.31.png"_s << QString() << false;
    QTest::newRow("upload types inside") << u"scan.pdf.tar.gz.png"_s << QString() << false;
    QTest::newRow("a word inside") << u"arrow.left.png"_s << QString() << false;
    QTest::newRow("a page type inside") << u"x.html.png"_s << QString() << false;
    QTest::newRow("image type inside") << u"photo.JPG.webp"_s << QString() << false;
    QTest::newRow("one letter inside") << u"a.b.c.png"_s << QString() << false;
    // A script extension before the last one refuses an image. The same name is fine for a group,
    // which is refused only for control characters in these rows.
    QTest::newRow("php inside") << u"shell.php.png"_s << u".php"_s << false;
    // The reason quotes the extension as the name spells it, and the test looks for it with case
    // respected.
    QTest::newRow("php inside, upper case") << u"shell.PHP5.png"_s << u".PHP5"_s << false;
    QTest::newRow("phtml inside") << u"x.phtml.gif"_s << u".phtml"_s << false;
    // Of the two script types, the first has to be named; the row does not ask for ".pl".
    QTest::newRow("other script types") << u"x.cgi.pl.jpg"_s << u".cgi"_s << false;
    QTest::newRow("php and a version inside") << u"x.php7.jpeg"_s << u".php7"_s << false;
    QTest::newRow("ASP.NET inside") << u"x.aspx.bmp"_s << u".aspx"_s << false;
    // Digits after "php" still count as a script type, but "py3" does not.
    QTest::newRow("a version after another type") << u"x.py3.png"_s << QString() << false;
    QTest::newRow("control character") << u"ctl\x01x.png"_s << u"control"_s << true;
    QTest::newRow("line break") << u"line\nbreak.png"_s << u"control"_s << true;
    // Control characters from U+0080 up pass, while 0x01, the line feed and 0x7f are refused.
    QTest::newRow("C1 control character") << u"x\u0085y.png"_s << QString() << false;
    QTest::newRow("delete") << u"x\u007fy.png"_s << u"control"_s << true;
    QTest::newRow("backslash") << u"a\\b.png"_s << QString() << false;
}

void TestScan::namesPublishedAsTheyAre()
{
    QFETCH(QString, name);
    QFETCH(QString, imageRefusal);
    QFETCH(bool, groupRefused);
    const QString refusal = ImageNameRefusal(name);
    if (imageRefusal.isEmpty())
        QCOMPARE(refusal, QString());
    else
        QVERIFY2(refusal.contains(imageRefusal), qPrintable(refusal));
    // The table's name goes to the group rule whole, extension included. Only the presence of a
    // reason is checked, not its wording.
    QCOMPARE(!GroupNameRefusal(name).isEmpty(), groupRefused);
}

void TestScan::sortNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("case folded") << QStringList{u"b"_s, u"A"_s, u"C"_s}
                                 << QStringList{u"A"_s, u"b"_s, u"C"_s};
    QTest::newRow("ties by exact name")
        << QStringList{u"a"_s, u"A"_s} << QStringList{u"A"_s, u"a"_s};
    // Digits are compared as characters, not as numbers: the space (0x20) comes before "1" (0x31),
    // and "img1" before "img10" as its prefix.
    QTest::newRow("digits and spaces") << QStringList{u"img10"_s, u"img 2"_s, u"img1"_s}
                                       << QStringList{u"img 2"_s, u"img1"_s, u"img10"_s};
    // All four fold to "ab", so the exact names decide from the first letter on.
    QTest::newRow("ties of three") << QStringList{u"ab"_s, u"AB"_s, u"Ab"_s, u"aB"_s}
                                   << QStringList{u"AB"_s, u"Ab"_s, u"aB"_s, u"ab"_s};
    QTest::newRow("shorter first") << QStringList{u"ab"_s, u"A"_s, u"a"_s, u""_s}
                                   << QStringList{u""_s, u"A"_s, u"a"_s, u"ab"_s};
    // Folded one unit at a time: the Kelvin sign is a k, sharp s is not "ss".
    QTest::newRow("simple folding") << QStringList{u"\u212A2"_s, u"k1"_s, u"sz"_s, u"\u00DF"_s}
                                    << QStringList{u"k1"_s, u"\u212A2"_s, u"sz"_s, u"\u00DF"_s};
    // A letter beyond the BMP folds as a whole (Deseret capital and small
    // long I); a private-use letter sorts after every surrogate pair.
    QTest::newRow("surrogate pairs")
        << QStringList{u"\U00010428b"_s, u"\uE000"_s, u"\U00010400a"_s, u"\U0001F600"_s}
        << QStringList{u"\U00010400a"_s, u"\U00010428b"_s, u"\U0001F600"_s, u"\uE000"_s};
}

void TestScan::sortNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    SortNames(names);
    QCOMPARE(names, sorted);
}

void TestScan::sortNamesAsCaseInsensitiveCompare()
{
    // Every name of one or two letters from an alphabet of case pairs,
    // special foldings, surrogates (paired and alone) and letters above them,
    // shuffled: the sort must give the order of QString::compare.
    const QStringList letters{u"a"_s,
                              u"A"_s,
                              u"s"_s,
                              u"S"_s,
                              u"\u017F"_s,
                              u"\u00DF"_s,
                              u"\u1E9E"_s,
                              u"\u212A"_s,
                              u"k"_s,
                              u"\u0130"_s,
                              u"\u0131"_s,
                              u"i"_s,
                              u"\u03C2"_s,
                              u"\u03A3"_s,
                              u"\u01C5"_s,
                              u"\uAB70"_s,
                              u"\u13A0"_s,
                              u"\uFF21"_s,
                              u"\uE000"_s,
                              QString(QChar(0xD801)),
                              QString(QChar(0xDC00)),
                              u"\U00010400"_s,
                              u"\U00010428"_s,
                              u"\U0001E922"_s,
                              u"\U0001F600"_s,
                              u"-"_s,
                              u" "_s,
                              u"0"_s};
    QStringList names;
    for (const QString& first : letters) {
        names.append(first);
        // 28 letters give 28 + 28 * 28 = 812 names. One occurs twice: the lone surrogates 0xD801
        // and 0xDC00 joined are the letter U+10400, so the sort also meets a duplicate.
        for (const QString& second : letters)
            names.append(first + second);
    }
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 shuffle(17);
    std::shuffle(names.begin(), names.end(), shuffle);
    QStringList expected = names;
    // Breaking ties by exact name leaves only identical strings equal. There is then just one
    // correct order, and it does not matter that std::sort is not stable.
    std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    SortNames(names);
    QCOMPARE(names, expected);
}

// Supplies a main() without a GUI, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
