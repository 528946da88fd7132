/*
 * Tests archive naming, the reading and checking of ZIP directories, packing, unpacking and the
 * removal of leftovers. Table tests write small made-up archives and compare the answer with the
 * row. The packing tests mostly start from PackFixture and run a real 7za, a fake archiver program
 * or a FakeProcessRunner. Failed runs must do more than report an error: packing has to keep the
 * older archive, and unpacking must leave no target folder. Tests that need 7za fail when it is
 * not installed.
 */
#include "archive/archive.h"
#include "archive/archivecheck.h"
#include "archive/archiveextract.h"
#include "archive/archivepath.h"
#include "archive/filechecksum.h"
#include "archive/zipdirectory.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// A work folder "plugin_9" inside plugin/, an output folder beside it, and an
// older archive that a failed run must keep.
struct PackFixture
{
    QTemporaryDir dir;
    // Built from dir, as archive is from output: members are initialised in the order of their
    // declaration, so that order has to stay.
    QString folder = dir.filePath(u"plugin/plugin_9"_s);
    QString output = dir.filePath(u"output"_s);
    QString archive = output + u"/pack.zip"_s;

    PackFixture()
    {
        test::writeFile(folder + u"/plugin.php"_s, "<?php");
        test::writeFile(output + u"/pack.zip"_s, "older archive");
    }
    PackRequest request(const QString& archiver, const QStringList& files) const
    {
        return {archiver, folder, files, archive};
    }
    // Hidden files are listed too, because a partial archive's name begins with a dot and a
    // leftover would otherwise go unseen.
    QStringList outputEntries() const { return QDir(output).entryList(QDir::Files | QDir::Hidden); }
};

#ifndef Q_OS_WIN
// An executable shell script that plays the archiver.
QString writeScript(const QString& dir, const QByteArray& body)
{
    // Named like the real program, so a folder can hold only one such script: a second call
    // replaces the first.
    const QString path = dir + u"/7za"_s;
    test::writeFile(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}
#endif

// A directory that cannot be read comes back as one entry "<error>", so a failed comparison shows
// the cause instead of an empty list. The names are sorted, so the archive's own order does not
// count.
QStringList entryNames(const QString& archive)
{
    const ZipDirectory directory = ReadZipDirectory(archive);
    if (!directory.error.isEmpty())
        return {u"<"_s + directory.error + u'>'};
    QStringList names;
    for (const ZipEntry& entry : directory.entries)
        names.append(entry.name());
    names.sort();
    return names;
}

// Empty when 7za is not on the search path; tests that use it check that first.
QString sevenZip()
{
    return QStandardPaths::findExecutable(u"7za"_s);
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name without that ending, which
// Qt Test then runs once per row. The tests share no members: each makes its own temporary
// folders, so they can run alone or in any order.
class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void archiveFileName_data();
    void archiveFileName();
    void archiveTopFolder_data();
    void archiveTopFolder();
    void anotherPluginsArchiveIsNeverChosen_data();
    void anotherPluginsArchiveIsNeverChosen();
    void unsafeEntriesAreNamed_data();
    void unsafeEntriesAreNamed();
    void extractUnpacksExactlyTheListedFiles();
    void extractRefusesWhatIsNotSafe_data();
    void extractRefusesWhatIsNotSafe();
    void junkIsNeverPublished_data();
    void junkIsNeverPublished();
    void namesOfEveryKindAreFound_data();
    void namesOfEveryKindAreFound();
    void zip64DirectoryIsRead();
    void crc32OfKnownText();
    void namesTooManyForOneCommandLine();
    void realArchiverPacksExactlyTheNames();
#ifndef Q_OS_WIN
    // Windows holds no control character in a file name.
    void namesThatZipCannotKeep();
#endif
    void realArchiverWritesZip64ForManyFiles();
    void longArchiveNames();
    void stoppedArchiverIsEnded();
    void killedArchiverFails();
    void stalePartialArchives();
};

// Each row pairs a plugin name with its archive's file name. Together they fix the rules: spaces
// at the ends go, letters become lower case, and each forbidden character becomes one underscore,
// as does each leading dot.
void TestArchive::archiveFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    QTest::newRow("plain") << u"My Image Plugin"_s << u"my image plugin.zip"_s;
    QTest::newRow("trimmed") << u"  BannerPack "_s << u"bannerpack.zip"_s;
    QTest::newRow("only spaces") << u"   "_s << u".zip"_s;
    // Only spaces are trimmed; the tab counts as a control character and becomes an underscore.
    QTest::newRow("tabs are not trimmed") << u"\tA"_s << u"_a.zip"_s;
    // The two leading dots and the slash give "___", the next two dots stay because they no longer
    // lead, and the remaining slashes give one underscore each.
    QTest::newRow("separators") << u"../../etc/x"_s << u"___.._etc_x.zip"_s;
    QTest::newRow("windows reserved") << u"a\\b:c*d?e\"f<g>h|i"_s << u"a_b_c_d_e_f_g_h_i.zip"_s;
    // Three characters are replaced one for one: the carriage return, the line feed and the delete
    // character 0x7f.
    QTest::newRow("control characters") << u"a\r\nb\u007f"_s << u"a__b_.zip"_s;
    QTest::newRow("non-ASCII lower-cased") << u"ÜBER Plugin"_s << u"über plugin.zip"_s;
    // Neither hidden nor the temporary name of a run's partial archive.
    QTest::newRow("leading dot") << u" .Hidden Pack"_s << u"_hidden pack.zip"_s;
    QTest::newRow("a partial archive's name") << u".corvane-999998"_s << u"_corvane-999998.zip"_s;
    QTest::newRow("only dots") << u"..."_s << u"___.zip"_s;
    QTest::newRow("dots inside") << u"v1.0...final"_s << u"v1.0...final.zip"_s;
}

void TestArchive::archiveFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    QCOMPARE(ArchiveFileName(name), file);
}

// An empty top stands for an archive without one single top folder, whatever the reason: two
// folders, a loose file, no entries, or no ZIP at all.
void TestArchive::archiveTopFolder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("top");
    const auto zip = [](const QStringList& names) { return test::ZipDirectoryBytes(names); };
    QTest::newRow("one plugin") << zip({u"plugin_1/"_s, u"plugin_1/plugin.php"_s,
                                        u"plugin_1/G/a.png"_s})
                                << u"plugin_1"_s;
    // The folder has to be found from the path of a file in it, as an archive need not list its
    // folders.
    QTest::newRow("no folder entry of its own") << zip({u"plugin_1/plugin.php"_s}) << u"plugin_1"_s;
    QTest::newRow("two top folders")
        << zip({u"plugin_1/plugin.php"_s, u"plugin_2/plugin.php"_s}) << QString();
    QTest::newRow("a file at the top")
        << zip({u"plugin_1/plugin.php"_s, u"readme.txt"_s}) << QString();
    QTest::newRow("empty archive") << zip({}) << QString();
    QTest::newRow("no ZIP") << "just some text"_ba << QString();
}

void TestArchive::archiveTopFolder()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, top);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.zip"_s);
    test::writeFile(path, bytes);
    QCOMPARE(ArchiveTopFolder(path), top);
}

void TestArchive::anotherPluginsArchiveIsNeverChosen_data()
{
    // The archives in the output folder ("name=top folder", "name=" for a
    // file that is no ZIP, "name/" for a folder), where plugin_7 goes, and
    // the archive that it keeps.
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("keptHolds");

    QTest::newRow("no archive yet") << QStringList() << u"stars.zip"_s << QString() << QString();
    QTest::newRow("its own older archive")
        << QStringList{u"stars.zip=plugin_7"_s} << u"stars.zip"_s << QString() << QString();
    // The taken name gets a number before its ending, starting at 2.
    QTest::newRow("another plugin's") << QStringList{u"stars.zip=plugin_8"_s} << u"stars (2).zip"_s
                                      << u"stars.zip"_s << u"plugin_8"_s;
    // Its own archive is found although it stands under the second name, so it is used again
    // instead of opening a third.
    QTest::newRow("its own beside another's")
        << QStringList{u"stars.zip=plugin_8"_s, u"stars (2).zip=plugin_7"_s} << u"stars (2).zip"_s
        << u"stars.zip"_s << u"plugin_8"_s;
    // Of the two archives passed over, the kept one reported is the first, stars.zip, and not
    // stars (2).zip.
    QTest::newRow("two others") << QStringList{u"stars.zip=plugin_8"_s, u"stars (2).zip=plugin_9"_s}
                                << u"stars (3).zip"_s << u"stars.zip"_s << u"plugin_8"_s;
    QTest::newRow("a file that is no ZIP")
        << QStringList{u"stars.zip="_s} << u"stars (2).zip"_s << u"stars.zip"_s << QString();
    QTest::newRow("a folder") << QStringList{u"stars.zip/"_s} << u"stars (2).zip"_s
                              << u"stars.zip"_s << QString();
    // "plugin_77" begins with "plugin_7", so a comparison by beginning alone would take another
    // plugin's archive for its own.
    QTest::newRow("a prefix that only starts alike")
        << QStringList{u"stars.zip=plugin_77"_s} << u"stars (2).zip"_s << u"stars.zip"_s
        << u"plugin_77"_s;
}

void TestArchive::anotherPluginsArchiveIsNeverChosen()
{
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);
    QFETCH(QString, kept);
    QFETCH(QString, keptHolds);
    QTemporaryDir output;
    for (const QString& entry : present) {
        // The form of the entry decides what is made: a trailing slash gives a folder, and what
        // follows "=" names the top folder of a made-up archive. With nothing after "=", as in
        // "stars.zip=", plain text is written instead.
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir().mkpath(output.filePath(entry)));
            continue;
        }
        const QString name = entry.section(u'=', 0, 0);
        const QString top = entry.section(u'=', 1);
        test::writeFile(output.filePath(name),
                        top.isEmpty() ? "not a zip"_ba
                                      : test::ZipDirectoryBytes({top + u"/plugin.php"_s}));
    }

    const ArchivePath path = ChooseArchivePath(output.path(), u"stars.zip"_s, u"plugin_7"_s);
    QCOMPARE(path.path, output.filePath(chosen));
    // An empty name is compared as an empty path, since filePath of an empty name would give the
    // output folder instead.
    QCOMPARE(path.keptArchive, kept.isEmpty() ? QString() : output.filePath(kept));
    QCOMPARE(path.keptTopFolder, keptHolds);
}

// why is a part of the expected message, not all of it.
void TestArchive::unsafeEntriesAreNamed_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("why"); // empty: safe

    const QStringList none;
    QTest::newRow("a plugin") << QStringList{u"plugin_1/"_s, u"plugin_1/G/a b.png"_s,
                                             u"plugin_1/corvane-previews/G/a b.png.png"_s}
                              << none << QString();
    QTest::newRow("absolute") << QStringList{u"/etc/cron.d/x"_s} << none << u"an absolute path"_s;
    QTest::newRow("climbing out") << QStringList{u"plugin_1/../../x.php"_s} << none
                                  << u"\"..\" segment"_s;
    QTest::newRow("dot") << QStringList{u"./plugin_1/x"_s} << none << u"\".\""_s;
    QTest::newRow("empty segment") << QStringList{u"plugin_1//x"_s} << none << u"an empty"_s;
    QTest::newRow("backslash") << QStringList{u"plugin_1\\..\\x"_s} << none << u"a backslash"_s;
    QTest::newRow("control character")
        << QStringList{u"plugin_1/a\nb.png"_s} << none << u"a control character"_s;
    // Both names are entries of the archive; links picks out the one that is marked as a symbolic
    // link, and the ordinary file beside it does not hide it.
    QTest::newRow("symbolic link") << QStringList{u"plugin_1/a.png"_s, u"plugin_1/l.png"_s}
                                   << QStringList{u"plugin_1/l.png"_s} << u"a symbolic link"_s;
}

void TestArchive::unsafeEntriesAreNamed()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, links);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.zip"_s);
    test::writeFile(path, test::ZipDirectoryBytes(names, false, links));
    const QString unsafe = UnsafeArchiveEntries(path);
    // The empty case is asked on its own, because every text contains the empty one and a wrong
    // complaint would pass.
    QVERIFY2(why.isEmpty() ? unsafe.isEmpty() : unsafe.contains(why), qPrintable(unsafe));
}

void TestArchive::extractUnpacksExactlyTheListedFiles()
{
    QVERIFY2(!sevenZip().isEmpty(), "7za (p7zip-full) is required");
    QTemporaryDir dir;
    // Each file holds its own path as its content, so contents that ended up under another name
    // would show. One has a space and one has letters beyond ASCII.
    for (const char* name : {"plugin_1/plugin.php", "plugin_1/G/a b.png", "plugin_1/Ü/ö.png"})
        test::writeFile(dir.filePath(u"src/"_s + QString::fromUtf8(name)), name);
    const QString zip = dir.filePath(u"p.zip"_s);
    QProcess pack;
    pack.setWorkingDirectory(dir.filePath(u"src"_s));
    // The cu=on switch has 7-Zip store names beyond ASCII as UTF-8.
    pack.start(sevenZip(), {u"a"_s, u"-tzip"_s, u"-mcu=on"_s, zip, u"plugin_1"_s});
    // waitForFinished is false on a timeout or a failed start, so the exit code is read only for a
    // process that ran to its end.
    QVERIFY(pack.waitForFinished(60000) && pack.exitCode() == 0);

    SystemProcessRunner runner;
    const QString target = dir.filePath(u"out"_s);
    const IoResult result = ExtractArchive(runner, StopRequest::never(), sevenZip(), zip, target);

    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(test::readFile(target + u"/plugin_1/G/a b.png"_s), "plugin_1/G/a b.png"_ba);
    QCOMPARE(test::readFile(target + u"/plugin_1/Ü/ö.png"_s), "plugin_1/Ü/ö.png"_ba);
    // Only the three files count, though 7za also stores entries for the folders that it packs.
    QCOMPARE(ArchiveFileNames(zip).size(), 3);
}

void TestArchive::extractRefusesWhatIsNotSafe_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a name that climbs out") << u"climbing"_s;
    // A symbolic link, and a wrapper around 7za, are POSIX ones.
#ifndef Q_OS_WIN
    QTest::newRow("a link that 7-Zip stored") << u"link"_s;
    QTest::newRow("an archiver that makes more than listed") << u"extra"_s;
#endif
    QTest::newRow("stopped") << u"stopped"_s;
}

// The kinds differ in how the unpacking goes wrong, but all must end alike: a failure that names
// the archive, and no target folder.
void TestArchive::extractRefusesWhatIsNotSafe()
{
    QFETCH(QString, kind);
    QVERIFY2(!sevenZip().isEmpty(), "7za (p7zip-full) is required");
    QTemporaryDir dir;
    const QString zip = dir.filePath(u"p.zip"_s);
    QString archiver = sevenZip();
    test::writeFile(dir.filePath(u"src/plugin_1/plugin.php"_s), "<?php");
    // Only this kind writes its archive directly; the others pack a real folder with 7za, so what
    // they hold is what 7-Zip itself stores.
    if (kind == u"climbing") {
        test::writeFile(zip, test::ZipDirectoryBytes({u"plugin_1/../../x.php"_s}));
    } else {
        if (kind == u"link")
            QVERIFY(QFile::link(u"/etc/passwd"_s, dir.filePath(u"src/plugin_1/l.png"_s)));
        QProcess pack;
        pack.setWorkingDirectory(dir.filePath(u"src"_s));
        // With -snl the link is stored as a link. Without it, the file that it points to would be
        // packed and the row would test nothing.
        pack.start(sevenZip(), {u"a"_s, u"-tzip"_s, u"-snl"_s, zip, u"plugin_1"_s});
        QVERIFY(pack.waitForFinished(60000) && pack.exitCode() == 0);
    }
#ifndef Q_OS_WIN
    // The wrapper passes all its arguments on to 7za, then takes "-o" off the fourth one to find
    // the output folder: "-o/tmp/out" leads to /tmp/out/plugin_1/more.php. It therefore relies on
    // ExtractArchive giving the output folder as the fourth argument. 7za's own work succeeds, so
    // only a comparison with the list can find the extra file.
    if (kind == u"extra") {
        // Unpacks what it is asked to, and one file more.
        archiver =
            writeScript(dir.path(), "\"" + sevenZip().toLocal8Bit() +
                                        "\" \"$@\" && touch \"${4#-o}/plugin_1/more.php\"\n");
    }
#endif
    // For "stopped" the request is made before the call, so the archive itself is in order and the
    // stop alone must cause the failure.
    StopRequest stop;
    if (kind == u"stopped")
        stop.request();

    SystemProcessRunner runner;
    const QString target = dir.filePath(u"out"_s);
    const IoResult result = ExtractArchive(runner, stop, archiver, zip, target);

    QVERIFY(!result.ok());
    // The message shows the path with the platform's separators, so the expected text is converted
    // too.
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(zip)),
             qPrintable(result.message()));
    QVERIFY(!QFileInfo::exists(target));
}

void TestArchive::junkIsNeverPublished_data()
{
    QTest::addColumn<QByteArray>("archive"); // what the archiver leaves, exiting 0
    QTest::addColumn<QString>("cause");
    // What the run asks for; the rows add to this list, shorten it or change its contents.
    const QStringList asked{u"plugin_9/plugin.php"_s, u"plugin_9/G/a.png"_s};
    QTest::newRow("junk") << "PK junk that is no archive"_ba << u"end-of-central-directory"_s;
    QTest::newRow("nothing") << QByteArray() << u"too short"_s;
    // Holding nothing wrong is not enough: a file that was asked for must not be missing either.
    QTest::newRow("one file missing")
        << test::ZipDirectoryBytes({asked.first()}) << u"lacks \"plugin_9/G/a.png\""_s;
    QTest::newRow("one file more")
        << test::ZipDirectoryBytes(asked + QStringList{u"plugin_9/.env"_s})
        << u"\"plugin_9/.env\", which was not asked for"_s;
    QTest::newRow("one file twice")
        << test::ZipDirectoryBytes(asked + QStringList{asked.first()}) << u"twice"_s;
    QTest::newRow("a folder entry")
        << test::ZipDirectoryBytes(asked + QStringList{u"plugin_9/G/"_s}) << u"the folder"_s;
    // ZIP offsets count from the start of the file. With the first ten bytes gone, those in the
    // end record point ten bytes too far, and the directory seems to run past its place.
    QTest::newRow("a cut directory")
        << test::ZipDirectoryBytes(asked).mid(10) << u"outside the file"_s;
    // Of several wrong names, the first in byte order is named.
    QTest::newRow("missing before more")
        << test::ZipDirectoryBytes({asked.first(), u"plugin_9/G/b.png"_s})
        << u"lacks \"plugin_9/G/a.png\""_s;
    // Here plugin.php is missing and G/0.png is one too many. "G" sorts before "p", so the surplus
    // file comes first and is the one named.
    QTest::newRow("more before missing")
        << test::ZipDirectoryBytes({asked.last(), u"plugin_9/G/0.png"_s})
        << u"holds \"plugin_9/G/0.png\", which was not asked for"_s;
    // G/a.png is held twice and x.png was not asked for; "G" sorts before "x", so the doubled name
    // is reported.
    QTest::newRow("twice before more")
        << test::ZipDirectoryBytes(asked + QStringList{u"plugin_9/x.png"_s, asked.last()})
        << u"holds \"plugin_9/G/a.png\", which was not asked for, or holds it twice"_s;
    QTest::newRow("outside the folder")
        << test::ZipDirectoryBytes(asked + QStringList{u"other/G/a.png"_s})
        << u"holds \"other/G/a.png\", which was not asked for"_s;
    // G/a.png is here twice as well, but "plugin_9/" is the beginning of every other name, sorts
    // before them and is the one reported.
    QTest::newRow("the folder itself")
        << test::ZipDirectoryBytes(QStringList{u"plugin_9/G/a.png"_s, u"plugin_9/"_s} + asked)
        << u"the folder \"plugin_9/\""_s;
    // plugin.php holds "<?php" and G/a.png "img".
    QTest::newRow("empty contents")
        << test::ZipDirectoryBytes(asked, false, {}, {{0, 0, true}, {0, 0, true}})
        << u"holds \"plugin_9/plugin.php\" with other content"_s;
    // "<?PHP" has the same 5 bytes of length as "<?php", so the sizes agree and only the checksum
    // can tell the two apart.
    QTest::newRow("other content of the same size")
        << test::ZipDirectoryBytes(asked, false, {},
                                   {{5, Crc32(0, "<?PHP"), true}, {3, Crc32(0, "img"), true}})
        << u"holds \"plugin_9/plugin.php\" with other content"_s;
}

// Each row must be found complete, however its names are written; "a.png" and "A.png" are two
// files. The long name comes to 9 + 2 + 65480 + 4 = 65495 bytes with its folders. With the 46
// fixed bytes of a directory record it passes 65536, the size of one piece, yet the name alone
// still fits ZIP's 16-bit length field.
void TestArchive::namesOfEveryKindAreFound_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("plain") << QStringList{u"plugin.php"_s, u"G/a.png"_s, u"G/A.png"_s};
    QTest::newRow("Latin and CJK") << QStringList{u"G/Ünï 漢.png"_s, u"Ünï/é.png"_s};
    // Each such character takes two units in UTF-16 but four bytes in UTF-8, so the two ways of
    // writing it must be brought together before names are compared.
    QTest::newRow("beyond the BMP") << QStringList{u"G/\U0001F600.png"_s, u"\U00010400/a.png"_s};
    // What the archiver is given for a surrogate without its partner is
    // UTF-8's "?", and so is what it writes back.
    QTest::newRow("lone surrogates")
        << QStringList{u"G/a"_s + QChar(0xD800), u"G/"_s + QChar(0xDC00) + u"b.png"_s,
                       u"G/"_s + QChar(0xD800) + u"c.png"_s};
    // The directory is read in pieces of 64 KiB; this entry is longer than one.
    QTest::newRow("a long name") << QStringList{
        u"plugin.php"_s, u"G/"_s + QString(65480, u'n') + u".png"_s, u"G/z.png"_s};
    QStringList many;
    // The folder changes with every file, from G0 to G6 and round again, so the list is far from
    // sorted and the check cannot rely on its order.
    for (int i = 0; i < 5000; ++i)
        many.append(u"G%1/%2.png"_s.arg(i % 7).arg(i));
    QTest::newRow("many") << many;
}

void TestArchive::namesOfEveryKindAreFound()
{
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"names.zip"_s);
    // The archive's entries carry the folder's name in front, while CheckArchiveEntries takes that
    // folder and the relative files apart.
    QStringList names;
    for (const QString& file : files)
        names.append(u"plugin_9/"_s + file);
    test::writeFile(archive, test::ZipDirectoryBytes(names));
    // An empty text means that nothing was found wrong.
    QCOMPARE(CheckArchiveEntries(archive, u"plugin_9"_s, files), QString());
}

void TestArchive::junkIsNeverPublished()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, cause);
    PackFixture f;
    // The fixture makes only plugin.php, and the second file asked for has to exist too.
    test::writeFile(f.folder + u"/G/a.png"_s, "img");
    test::FakeProcessRunner runner;
    // Plays an archiver that claims success: it writes the row's bytes where the fifth argument
    // says the archive goes, and returns exit code 0. PackFiles can therefore learn of the trouble
    // only by looking into the archive.
    runner.handler = [&](const ProcessCall& call, const StopRequest&) {
        test::writeFile(QDir::fromNativeSeparators(call.arguments.at(4)), archive);
        return ProcessResult{true, false, false, 0, {}};
    };
    const IoResult result = PackFiles(runner, StopRequest::never(),
                                      f.request(u"/bin/7za"_s, {u"plugin.php"_s, u"G/a.png"_s}));
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(u"not the archive that was asked for"_s) &&
                 result.message().contains(cause),
             qPrintable(result.message()));
    // The older archive is untouched, and the output folder holds nothing else, so the refused one
    // was removed.
    QCOMPARE(test::readFile(f.archive), "older archive"_ba);
    QCOMPARE(f.outputEntries(), QStringList{u"pack.zip"_s});
}

void TestArchive::crc32OfKnownText()
{
    QCOMPARE(Crc32(0, "123456789"), 0xcbf43926u);
    // The result for the first part is the start value for the next, so a file read in pieces gets
    // the same checksum as one read whole.
    QCOMPARE(Crc32(Crc32(0, "1234"), "56789"), 0xcbf43926u);
    // No data leaves the start value as it was.
    QCOMPARE(Crc32(0, {}), 0u);
}

void TestArchive::zip64DirectoryIsRead()
{
    QTemporaryDir dir;
    // Written in sorted order, because entryNames returns its names sorted.
    const QStringList names{u"p/a.png"_s, u"p/ü ?*.png"_s};
    test::writeFile(dir.filePath(u"z.zip"_s), test::ZipDirectoryBytes(names, true));
    QCOMPARE(entryNames(dir.filePath(u"z.zip"_s)), names);
}

void TestArchive::namesTooManyForOneCommandLine()
{
    // Names that the list file cannot carry (trailing spaces) go on command
    // lines of bounded length, all into the one fresh archive.
    PackFixture f;
    QStringList files;
    for (int i = 0; i < 3000; ++i) {
        // The number is padded with zeros to 100 characters, so each name has 103 with "G/" and
        // the trailing space. All 3000 come to at least 309,000 characters, more than the larger
        // limit below of 307,200, so a single command line cannot hold them on either platform.
        files.append(u"G/%1 "_s.arg(i, 100, 10, QChar(u'0')));
        test::writeFile(f.folder + u'/' + files.last(), "x");
    }
    test::FakeProcessRunner runner;
    const IoResult result = PackFiles(runner, StopRequest::never(), f.request(u"7za"_s, files));
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // Windows takes 32,767 characters on a command line, Linux far more.
#ifdef Q_OS_WIN
    const qsizetype commandLineLimit = 32767;
#else
    const qsizetype commandLineLimit = 300 * 1024;
#endif
    // At least two calls, or the names were not divided at all and the limit was not put to the
    // test.
    QVERIFY(runner.calls.size() >= 2);
    for (const ProcessCall& call : runner.calls)
        QVERIFY(call.arguments.join(u' ').size() < commandLineLimit);
    // All the calls add to the same archive, so none may replace what an earlier one put there.
    QCOMPARE(entryNames(f.archive).size(), 3000);
}

void TestArchive::realArchiverPacksExactlyTheNames()
{
    QVERIFY2(!sevenZip().isEmpty(), "7za (p7zip-full) is required");
    PackFixture f;
#ifdef Q_OS_WIN
    // Names that Windows holds, with what a list file or a command line could
    // take for something else.
    const QStringList files{u"plugin.php"_s,
                            u"G/ lead space.png"_s,
                            u"G/-dash.png"_s,
                            u"G/@at.png"_s,
                            u"G/Ünï 漢.png"_s,
                            u"G/é.png"_s,
                            u"G/\u2028separator.png"_s,
                            u"G/#FILENAME#.png"_s,
                            u"G/it's [x] {y} %z% !w!.png"_s,
                            u"G/semi;colon,comma=eq+plus.png"_s};
#else
    // Without care, "-dash" could be read as a switch, "@at" as the name of a list file and
    // "st*r?" as a pattern. The space at the end and the line separator U+2028 could be lost or
    // split a line in a list file.
    const QStringList files{u"plugin.php"_s,
                            u"G/trailing .png "_s,
                            u"G/st*r?.png"_s,
                            u"G/-dash.png"_s,
                            u"G/@at.png"_s,
                            u"G/\"quoted\" 'x'.png"_s,
                            u"G/Ünï 漢.png"_s,
                            u"G/#FILENAME#.png"_s,
                            u"G/ lead space.png"_s,
                            u"G/é.png"_s,
                            u"G/\u2028separator.png"_s,
                            u"G/back\\slash.png"_s};
#endif
    for (const QString& file : files)
        test::writeFile(f.folder + u'/' + file, file.toUtf8());
    // Files beside them, whose names the wildcards would match.
    for (const char* other : {"G/star.png", "G/stXr1.png", "G/other.png", "stray.txt"})
        test::writeFile(f.folder + u'/' + QString::fromUtf8(other), "not asked for");
    // The real runner and the real 7za, since only they show how the names are read on the other
    // side.
    SystemProcessRunner runner;

    const IoResult result = PackFiles(runner, StopRequest::never(), f.request(sevenZip(), files));
    QVERIFY2(result.ok(), qPrintable(result.message()));
    // Only the files asked for are expected: "G/star.png", which the pattern "st*r?.png" leaves
    // out, and "G/stXr1.png", which it matches, must both stay away.
    QStringList expected;
    for (const QString& file : files)
        expected.append(u"plugin_9/"_s + file);
    expected.sort();
    QCOMPARE(entryNames(f.archive), expected);
    QCOMPARE(f.outputEntries(), QStringList{u"pack.zip"_s});
    // Every name that is not plain ASCII is marked as UTF-8, even where a code
    // page of the machine could hold it.
    for (const ZipEntry& entry : ReadZipDirectory(f.archive).entries) {
        // Plain ASCII here means 0x20 to 0x7e. A byte from 0x80 up fails one of the two bounds
        // whether char is signed, and so negative, or not.
        const bool ascii = std::all_of(entry.utf8Name.cbegin(), entry.utf8Name.cend(),
                                       [](char c) { return c >= 0x20 && c < 0x7f; });
        QVERIFY2(entry.utf8Flag || ascii, entry.utf8Name.constData());
    }

    // 7-Zip itself reads back the same contents.
    QProcess test7z;
    // The command t unpacks every entry in memory and compares checksums; exit code 0 means that
    // it found no error.
    test7z.start(sevenZip(), {u"t"_s, f.archive});
    QVERIFY(test7z.waitForFinished(60000));
    QCOMPARE(test7z.exitCode(), 0);
}

#ifndef Q_OS_WIN
// 7-Zip marks no ASCII name as UTF-8, so a control character is stored as a
// character of the reader's old code page: the archive is not the one asked for.
void TestArchive::namesThatZipCannotKeep()
{
    QVERIFY2(!sevenZip().isEmpty(), "7za (p7zip-full) is required");
    PackFixture f;
    // One ordinary name goes with the difficult one: a single name that cannot be kept refuses the
    // whole archive.
    const QStringList files{u"plugin.php"_s, u"G/line\nbreak.png"_s};
    for (const QString& file : files)
        test::writeFile(f.folder + u'/' + file, "x");
    SystemProcessRunner runner;
    const IoResult result = PackFiles(runner, StopRequest::never(), f.request(sevenZip(), files));
    QVERIFY(!result.ok());
    // The message has to give this cause, so that a failure for some other reason does not pass.
    QVERIFY2(result.message().contains(u"without marking the name as UTF-8"_s),
             qPrintable(result.message()));
    QCOMPARE(test::readFile(f.archive), "older archive"_ba);
}
#endif

void TestArchive::realArchiverWritesZip64ForManyFiles()
{
    QVERIFY2(!sevenZip().isEmpty(), "7za (p7zip-full) is required");
    PackFixture f;
    QStringList files{u"plugin.php"_s};
    // In folders of 1,024: Wine looks a name up by reading its whole folder,
    // so one folder of 65,546 files would take it most of an hour.
    constexpr int kPerFolder = 1024;
    // 65,546 images and plugin.php make 65,547 entries. The count in a plain ZIP end record has 16
    // bits and stops at 65,535, so the archiver has to write the ZIP64 form.
    for (int i = 0; i < 0x10000 + 10; ++i) {
        const QString file = u"G%1/%2.png"_s.arg(i / kPerFolder).arg(i);
        QFile empty(f.folder + u'/' + file);
        // The first file of each folder makes it: 0 opens G0, 1024 opens G1, and G64 takes the
        // last ten.
        if (i % kPerFolder == 0)
            QVERIFY(QDir().mkpath(QFileInfo(empty).absolutePath()));
        // Opening for writing already creates the file, and it stays empty: only the number of
        // entries matters here.
        QVERIFY(empty.open(QIODevice::WriteOnly));
        files.append(file);
    }
    SystemProcessRunner runner;
    const IoResult result = PackFiles(runner, StopRequest::never(), f.request(sevenZip(), files));
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(ReadZipDirectory(f.archive).entries.size(), files.size());
}

void TestArchive::longArchiveNames()
{
    QVERIFY2(!sevenZip().isEmpty(), "7za (p7zip-full) is required");
    PackFixture f;
    // 251 bytes of name and ".zip": the most that the file system takes.
    const QString name = QString(251, u'n') + u".zip";
    PackRequest request = f.request(sevenZip(), {u"plugin.php"_s});
    // A temporary name made by adding to this one would no longer fit, so the partial archive
    // needs a name of its own.
    request.archivePath = f.output + u'/' + name;
    SystemProcessRunner runner;
    const IoResult result = PackFiles(runner, StopRequest::never(), request);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(entryNames(request.archivePath), QStringList{u"plugin_9/plugin.php"_s});
}

void TestArchive::stoppedArchiverIsEnded()
{
    PackFixture f;
    // Leaves a partial archive, says who it is, then hangs.
    const QString archiver = test::installFakeArchiver(f.dir.path(), test::FakeArchiverMode::Hang);
    SystemProcessRunner runner;
    StopRequest stop;
    // Written by the other thread and read here only after wait has returned, so it needs no lock.
    IoResult result = IoResult::success();
    // A thread that Qt starts, as the window's runs are: Qt adopts one it did
    // not start, and on Windows the archiver's process is then watched from
    // a thread of its own.
    const std::unique_ptr<QThread> run(QThread::create(
        [&] { result = PackFiles(runner, stop, f.request(archiver, {u"plugin.php"_s})); }));
    run->start();
    // The archiver writes this file itself, so once it has content the process is known to run,
    // and the stop hits it at work rather than before its start.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(archiver + u".pid"_s).size() > 0, 20000);
    const qint64 pid = test::readFile(archiver + u".pid"_s).trimmed().toLongLong();
    const auto asked = std::chrono::steady_clock::now();
    stop.request();
    run->wait();

    // Far longer than a prompt end needs, but the archiver hangs by itself, so a run that merely
    // waited for it would go beyond this.
    QVERIFY(std::chrono::steady_clock::now() - asked < std::chrono::seconds(5));
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(u"stopped"_s), qPrintable(result.message()));
    // The process must be gone, not just no longer waited for, or it could go on writing into the
    // output folder.
    QVERIFY(test::processGone(pid));
    QCOMPARE(test::readFile(f.archive), "older archive"_ba);
    QCOMPARE(f.outputEntries(), QStringList{u"pack.zip"_s});
}

void TestArchive::killedArchiverFails()
{
    PackFixture f;
    const QString archiver = test::installFakeArchiver(f.dir.path(), test::FakeArchiverMode::Die);
    SystemProcessRunner runner;
    const IoResult result =
        PackFiles(runner, StopRequest::never(), f.request(archiver, {u"plugin.php"_s}));
    QVERIFY(!result.ok());
    // A process that ends in this way leaves no exit code to judge by, so the message must speak
    // of a crash.
    QVERIFY2(result.message().contains(u"crashed"_s), qPrintable(result.message()));
    QCOMPARE(test::readFile(f.archive), "older archive"_ba);
    QCOMPARE(f.outputEntries(), QStringList{u"pack.zip"_s});
}

void TestArchive::stalePartialArchives()
{
    // Two other programs: one that has ended, one that still runs.
    QTemporaryDir output;
    QTemporaryDir endedFolder;
    QTemporaryDir runningFolder;
    QProcess ended;
    ended.start(test::installFakeArchiver(endedFolder.path(), test::FakeArchiverMode::Succeed), {});
    QVERIFY(ended.waitForStarted());
    // Read while the process counts as running: after waitForFinished has seen its end, processId
    // gives 0.
    const qint64 dead = ended.processId();
    QVERIFY(ended.waitForFinished());
    QVERIFY(dead > 0);
    QProcess running;
    // The hanging fake keeps its process number in use until the kill at the end of the test.
    running.start(test::installFakeArchiver(runningFolder.path(), test::FakeArchiverMode::Hang),
                  {});
    QVERIFY(running.waitForStarted());
    const qint64 alive = running.processId();
    // One pair for the ended process, one archive for the running one, and two names that carry no
    // process number.
    for (const QString& name :
         {u".corvane-%1.zip"_s.arg(dead), u".corvane-%1.list"_s.arg(dead),
          u".corvane-%1.zip"_s.arg(alive), u".corvane-x.zip"_s, u"user's.zip"_s})
        test::writeFile(output.filePath(name), "x");

    RemoveStalePartialArchives(output.path());
    // Both files of the ended process are gone, the list file as well as the archive. The rest
    // stays: a running program may still need its file, and "x" is no process number although the
    // name looks alike. QDir::Name gives the order in which the expected names are written.
    QCOMPARE(QDir(output.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u".corvane-%1.zip"_s.arg(alive), u".corvane-x.zip"_s, u"user's.zip"_s}));
    // This fake does not end by itself; waiting after the kill makes sure that it is gone before
    // the temporary folders are deleted.
    running.kill();
    running.waitForFinished();
}

// Needs no display: the tests run on a QCoreApplication, which is enough for processes and
// threads.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
