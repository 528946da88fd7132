/*
 * Tests the copying of image folders, the check for names that Windows cannot hold, and the
 * refusal of folders that overlap. The copy tests fill one temporary folder, copy it into another
 * with CopyFolderContents, and look at both the report and the files on disk. The name check works
 * on strings alone and runs everywhere, while the tests that need real Windows names or a Linux
 * mount are built only there.
 */
#include "testsupport.h"
#include "workspace/imagecopy.h"
#include "workspace/windowsnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

using namespace Qt::StringLiterals;
using namespace corvane;

// A slot for one platform is declared under the same condition as its definition; if the two
// differed, the build would break.
class TestImageCopy : public QObject
{
    Q_OBJECT

private slots:
    void copyEndsOnAStopRequest();
    void stopEndsTheCopyOfALargeFile();
    void copiesHolesAndDataAlike();
    void namesWindowsCannotHold_data();
    void namesWindowsCannotHold();
#ifdef Q_OS_WIN
    void copyReportsNamesWindowsCannotHold();
#endif
#ifdef Q_OS_LINUX
    void overlapThroughABindMount();
#endif
};

void TestImageCopy::copyEndsOnAStopRequest()
{
    QTemporaryDir images;
    QTemporaryDir work;
    for (int i = 0; i < 50; ++i)
        test::writeFile(images.filePath(u"G/%1.png"_s.arg(i)), "x");
    StopRequest stop;
    // Requested before the copy starts, so not one of the 50 files may arrive. The copy still
    // reports ok, as a stop is no error.
    stop.request();
    const FolderCopy copy = CopyFolderContents(images.path(), work.filePath(u"w"_s), stop);
    QVERIFY(copy.stopped);
    QVERIFY(copy.result.ok());
    QVERIFY(QDir(work.filePath(u"w"_s)).isEmpty());
}

void TestImageCopy::namesWindowsCannotHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // a part of it; empty: Windows holds the name
    const QString device = u"device name"_s;
    const QString end = u"at the end"_s;
    const QString character = u"does not allow"_s;
    // Case does not matter, nor does what follows the first dot: Nul.tar.gz counts as NUL. Blanks
    // before the dot are dropped, as in "AUX .png", and superscript digits count as digits.
    for (const QString& name : {u"CON"_s, u"con.png"_s, u"Nul.tar.gz"_s, u"AUX .png"_s, u"prn"_s,
                                u"COM1.jpg"_s, u"lpt9.gif"_s, u"COM\u00b9.png"_s, u"LPT\u00b3"_s})
        QTest::newRow(qPrintable(name)) << name << device;
    // The quotes in the row's title make a blank at the end visible in the test log.
    for (const QString& name : {u"a."_s, u"a.png."_s, u"a "_s, u"a.png "_s, u"..."_s})
        QTest::newRow(qPrintable(u"'"_s + name + u"'"_s)) << name << end;
    for (const QString& name :
         {u"a:b.png"_s, u"a*.png"_s, u"what?.png"_s, u"\"q\".png"_s, u"a<b>.png"_s, u"a|b.png"_s,
          u"back\\slash.png"_s, u"line\nbreak.png"_s, u"tab\t.png"_s})
        QTest::newRow(qPrintable(name)) << name << character;
    // Near misses that must pass: COM10 has a digit too many, COM0 is not among the devices, LPT
    // has no digit, and in "my con" the device name is only a part.
    for (const QString& name :
         {u"console.png"_s, u"CONS"_s, u"COM10.png"_s, u"COM0.png"_s, u"LPT.png"_s, u"my con.png"_s,
          u".hidden"_s, u"a.b.c.png"_s, u"\u00dcn\u00ef \u6f22 'q'.png"_s, u" lead.png"_s,
          u"nul-not.png"_s})
        QTest::newRow(qPrintable(name)) << name << QString();
}

void TestImageCopy::namesWindowsCannotHold()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString why = WhyWindowsCannotHold(name);
    // An empty reason needs its own comparison, because contains() with an empty string is true
    // for every answer.
    if (reason.isEmpty())
        QCOMPARE(why, QString());
    else
        QVERIFY2(why.contains(reason), qPrintable(why));
}

#ifdef Q_OS_WIN
namespace {

// Makes a file whose name Windows cannot hold, through the path form that
// names it exactly (as another system's file system would show it).
void writeVerbatim(const QString& path)
{
    // The prefix turns off the clean-up of paths in Windows, which would drop a dot or blank at
    // the end. In this form the path must be absolute, with backslashes and no dot segments.
    const std::wstring verbatim =
        L"\\\\?\\" + QDir::toNativeSeparators(QDir::cleanPath(path)).toStdWString();
    // CREATE_NEW fails on an existing file, so if "trailing.png." were taken for trailing.png, the
    // check below would say so instead of the file being overwritten.
    HANDLE file = CreateFileW(verbatim.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY2(file != INVALID_HANDLE_VALUE, qPrintable(path));
    DWORD written = 0;
    QVERIFY(WriteFile(file, "x", 1, &written, nullptr));
    CloseHandle(file);
}

} // namespace

void TestImageCopy::copyReportsNamesWindowsCannotHold()
{
    QTemporaryDir images;
    QTemporaryDir work;
    // These two also make the folder G, which CreateFileW would not do. Their contents differ from
    // the "x" of the others, so a mix-up would show.
    test::writeFile(images.filePath(u"G/fine.png"_s), "fine");
    test::writeFile(images.filePath(u"G/trailing.png"_s), "other file");
    for (const QString& name : {u"G/CON.png"_s, u"G/trailing.png."_s, u"G/space.png "_s})
        writeVerbatim(images.filePath(name));

    const FolderCopy copy = CopyFolderContents(images.path(), work.filePath(u"w"_s));
    QVERIFY2(copy.result.ok(), qPrintable(copy.result.message()));
    QCOMPARE(QDir(work.filePath(u"w/G"_s)).entryList(QDir::Files),
             (QStringList{u"fine.png"_s, u"trailing.png"_s}));
    // The file of the plain name is itself, never overwritten by the other.
    QCOMPARE(test::readFile(work.filePath(u"w/G/trailing.png"_s)), "other file"_ba);
    const QString skipped = copy.skipped.join(u'\n');
    QCOMPARE(copy.skipped.size(), 3);
    for (const QString& named :
         {u"\"G/CON.png\" (its name cannot be held on Windows: CON is a device name"_s,
          u"\"G/trailing.png.\" (its name cannot be held on Windows"_s,
          u"\"G/space.png \" (its name cannot be held on Windows"_s})
        QVERIFY2(skipped.contains(named), qPrintable(skipped));
}
#endif

// A sparse file of 4 GiB reads as zeros for as long as a real one takes (a
// second or more); the stop comes while it is copied.
void TestImageCopy::stopEndsTheCopyOfALargeFile()
{
    QTemporaryDir images;
    QTemporaryDir work;
    const QString large = images.filePath(u"G/large.png"_s);
    test::writeFile(large, "\x89PNG");
    // The cast comes before the shift because 4 GiB, 4294967296 bytes, does not fit into 32 bits.
    QVERIFY(QFile::resize(large, qint64(4) << 30));
    const QString target = work.filePath(u"w/G/large.png"_s);

    StopRequest stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request();
    });
    const FolderCopy copy = CopyFolderContents(images.path(), work.filePath(u"w"_s), stop);
    // Joined before the checks: a failing QVERIFY returns from the test, and destroying a thread
    // that is still joinable ends the whole program.
    stopper.join();
    QVERIFY(copy.stopped);
    QVERIFY(copy.result.ok());
    // The file was only partly written when the stop came, and such a part must not stay behind.
    QVERIFY(!QFileInfo::exists(target));
}

void TestImageCopy::copiesHolesAndDataAlike()
{
    QTemporaryDir images;
    QTemporaryDir work;
    // Zeros with four bytes of data at the start and three just past 2 MiB, ending in a long run
    // of zeros. The odd 17 bytes keep the end off a round block size.
    QByteArray bytes(5 * 1024 * 1024 + 17, '\0');
    bytes.replace(0, 4, "\x89PNG");
    bytes.replace(2 * 1024 * 1024 + 5, 3, "mid");
    const QString source = images.filePath(u"G/holes.png"_s);
    test::writeFile(source, bytes);
    test::writeFile(images.filePath(u"G/data.png"_s), QByteArray(3 * 1024 * 1024 + 1, 'x'));
    // The target exists already and is longer, 8 MiB against 5 MiB and 17 bytes. A copy that
    // skipped the zeros without clearing it, or did not cut it to length, would leave some of the
    // o's.
    test::writeFile(work.filePath(u"w/G/holes.png"_s), QByteArray(8 * 1024 * 1024, 'o'));

    const FolderCopy copy = CopyFolderContents(images.path(), work.filePath(u"w"_s));
    QVERIFY2(copy.result.ok(), qPrintable(copy.result.message()));
    QCOMPARE(test::readFile(work.filePath(u"w/G/holes.png"_s)), bytes);
    QCOMPARE(test::readFile(work.filePath(u"w/G/data.png"_s)),
             QByteArray(3 * 1024 * 1024 + 1, 'x'));
}

#ifdef Q_OS_LINUX
// The same folder under two paths, which no comparison of paths tells apart.
// The mount lives in this process's own mount namespace only, which takes the
// rights of an administrator to make.
void TestImageCopy::overlapThroughABindMount()
{
    QTemporaryDir dir;
    const QString app = dir.filePath(u"app"_s);
    const QString view = dir.filePath(u"view"_s);
    QVERIFY(QDir().mkpath(app + u"/plugin/plugin_1"_s));
    QVERIFY(QDir().mkpath(view));
    if (::unshare(CLONE_NEWNS) != 0)
        QFAIL("a mount namespace of its own needs CAP_SYS_ADMIN: run the tests as root");
    // Without this, a mount could spread from the new namespace to the one it was copied from,
    // where mounts are shared.
    QCOMPARE(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    QCOMPARE(::mount(QFile::encodeName(app).constData(), QFile::encodeName(view).constData(),
                     nullptr, MS_BIND, nullptr),
             0);
    // Gone before the temporary folder is, whatever the checks below find.
    const std::unique_ptr<const QString, void (*)(const QString*)> unmount(
        &view, [](const QString* path) { ::umount(QFile::encodeName(*path).constData()); });
    const QString kind = u"application folder"_s;

    // The first folder is judged against the second: the same folder under another path counts as
    // inside, and so does a folder below it. The third check turns the two round.
    QVERIFY(OverlapRefusal(view, app, kind).contains(u"lies inside"_s));
    QVERIFY(OverlapRefusal(view + u"/plugin"_s, app, kind).contains(u"lies inside"_s));
    QVERIFY(OverlapRefusal(app, view + u"/plugin/plugin_1"_s, kind).contains(u"contains"_s));
    // A neighbouring folder is not refused, so the refusals above come from the mount and not from
    // the shared parent.
    QCOMPARE(OverlapRefusal(dir.filePath(u"elsewhere"_s), app, kind), QString());
}
#endif

QTEST_GUILESS_MAIN(TestImageCopy)
#include "tst_imagecopy.moc"
