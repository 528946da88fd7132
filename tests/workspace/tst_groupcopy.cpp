/*
 * Pins down what a copy of image groups, the folders directly under a source, may change in a
 * plugin's work folder. Fixture lays out a work folder of "old" files and a source of "new" ones;
 * each test copies with CopyGroups or CopyAsGroup and compares the files left with the lists the
 * copy reports. Several also look at the folder above the work folder, where a copy must leave
 * nothing of its own behind.
 */
#include "testsupport.h"
#include "workspace/groupcopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::test::FilesUnder;

namespace {

// A work folder of an earlier version: three groups, the generated files and
// a stray file at its top.
struct Fixture
{
    // Has to stay the first member: the two paths below are built from it, and members are
    // initialised in the order of their declaration.
    QTemporaryDir dir;
    QString work = dir.filePath(u"plugin/plugin_1"_s);
    QString source = dir.filePath(u"images"_s);

    // Arrows and Badges are on both sides with different files, Old is only in the work folder and
    // New only in the source, so replacing, removing and adding each have a case.
    Fixture()
    {
        for (const char* name : {"Arrows/left.png", "Arrows/right.png", "Badges/gold.png",
                                 "Old/gone.png", "plugin.php", "buttons.js", "README.txt"})
            test::writeFile(work + u'/' + QString::fromUtf8(name), "old");
        for (const char* name : {"Arrows/left.png", "Badges/silver.png", "New/a.png"})
            test::writeFile(source + u'/' + QString::fromUtf8(name), "new");
    }
};

} // namespace

class TestGroupCopy : public QObject
{
    Q_OBJECT

private slots:
    void groupsComeInWhole_data();
    void groupsComeInWhole();
    void folderBecomesOneGroup();
    void stoppedOrFailedCopyLeavesTheWorkFolder_data();
    void stoppedOrFailedCopyLeavesTheWorkFolder();
    void leftoverOfAKilledCopyIsCleared();
    void previewFolderOutlivesAMirror();
#ifndef Q_OS_WIN
    // Symbolic links; on Windows QFile::link makes a shortcut, an ordinary file.
    void linksAreNeverFollowed();
#endif
};

void TestGroupCopy::groupsComeInWhole_data()
{
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("removed");

    // In the order of the character codes, capitals before small letters, so README.txt comes
    // ahead of buttons.js. The lists are compared in order.
    const QStringList kept{u"Arrows/left.png"_s, u"Badges/silver.png"_s, u"New/a.png"_s,
                           u"README.txt"_s,      u"buttons.js"_s,        u"plugin.php"_s};
    QTest::newRow("mirror") << true << kept << QStringList{u"Old"_s};
    QStringList added = kept;
    added.append(u"Old/gone.png"_s);
    // Old/gone.png was added at the end but belongs between New/a.png and README.txt.
    added.sort();
    QTest::newRow("add") << false << added << QStringList();
}

void TestGroupCopy::groupsComeInWhole()
{
    QFETCH(bool, mirror);
    QFETCH(QStringList, files);
    QFETCH(QStringList, removed);
    Fixture f;

    const GroupsCopy copy =
        CopyGroups(f.source, f.work, mirror ? GroupSync::Mirror : GroupSync::Add);

    QVERIFY2(copy.result.ok(), qPrintable(copy.result.message()));
    // A group of the same name is replaced, not merged: right.png and gold.png
    // are gone with the groups they were in; what is not a group stays.
    QCOMPARE(FilesUnder(f.work), files);
    QCOMPARE(test::readFile(f.work + u"/Arrows/left.png"_s), "new"_ba);
    QCOMPARE(copy.groups, (QStringList{u"Arrows"_s, u"Badges"_s, u"New"_s}));
    // Only the groups that were there before: New came in but replaced nothing.
    QCOMPARE(copy.replaced, (QStringList{u"Arrows"_s, u"Badges"_s}));
    QCOMPARE(copy.removed, removed);
    QVERIFY(copy.skipped.isEmpty());
    // Hidden is asked for because the copy's incoming folder has a name with a leading dot, which
    // entryList leaves out on Unix otherwise.
    QCOMPARE(QDir(f.dir.filePath(u"plugin"_s))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"plugin_1"_s});
}

void TestGroupCopy::folderBecomesOneGroup()
{
    Fixture f;
    test::writeFile(f.dir.filePath(u"Badges/bronze.png"_s), "new");

    // However the path is written, the group is named after the folder.
    const GroupsCopy copy = CopyAsGroup(f.dir.filePath(u"Badges/"_s), f.work);

    QVERIFY2(copy.result.ok(), qPrintable(copy.result.message()));
    QCOMPARE(copy.groups, QStringList{u"Badges"_s});
    QCOMPARE(copy.replaced, QStringList{u"Badges"_s});
    QVERIFY(copy.removed.isEmpty());
    // Only Badges changed: bronze.png took the place of gold.png, while Arrows and Old stayed
    // although the source lacks them.
    QCOMPARE(FilesUnder(f.work),
             (QStringList{u"Arrows/left.png"_s, u"Arrows/right.png"_s, u"Badges/bronze.png"_s,
                          u"Old/gone.png"_s, u"README.txt"_s, u"buttons.js"_s, u"plugin.php"_s}));

    // Into a work folder that is not there yet, which it makes.
    const QString fresh = f.dir.filePath(u"plugin/plugin_2"_s);
    QVERIFY(CopyAsGroup(f.source + u"/New"_s, fresh).result.ok());
    QCOMPARE(FilesUnder(fresh), QStringList{u"New/a.png"_s});
}

void TestGroupCopy::stoppedOrFailedCopyLeavesTheWorkFolder_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("stopped") << true;
    QTest::newRow("source gone") << false;
}

void TestGroupCopy::stoppedOrFailedCopyLeavesTheWorkFolder()
{
    QFETCH(bool, stopped);
    Fixture f;
    const QStringList before = FilesUnder(f.work);
    StopRequest stop;
    QString source = f.source;
    if (stopped)
        stop.request();
    else
        source += u"/nothing here"_s;

    // Mirror is the mode that removes groups, so Old would be the first to show that a stopped or
    // failed copy had touched the work folder.
    const GroupsCopy copy = CopyGroups(source, f.work, GroupSync::Mirror, stop);

    QCOMPARE(copy.stopped, stopped);
    // A stop is not a failure. The stopped row expects ok and stopped, the other neither, so one
    // flag serves both checks.
    QCOMPARE(copy.result.ok(), stopped);
    if (!stopped)
        QVERIFY2(copy.result.message().contains(u"nothing here"_s),
                 qPrintable(copy.result.message()));
    QCOMPARE(FilesUnder(f.work), before);
    QVERIFY(copy.removed.isEmpty());
    QCOMPARE(QDir(f.dir.filePath(u"plugin"_s))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"plugin_1"_s});
}

void TestGroupCopy::leftoverOfAKilledCopyIsCleared()
{
    Fixture f;
    // This is the incoming folder of plugin_1, as a killed copy leaves it. Used again without
    // clearing, it would bring Half into the work folder as a group.
    test::writeFile(f.dir.filePath(u"plugin/.corvane-incoming-plugin_1/Half/x.png"_s), "half");

    QVERIFY(CopyGroups(f.source, f.work, GroupSync::Add).result.ok());

    QVERIFY(!QFileInfo::exists(f.work + u"/Half"_s));
    QVERIFY(!QFileInfo::exists(f.dir.filePath(u"plugin/.corvane-incoming-plugin_1"_s)));
}

// The previews folder is no group: a mirror copy leaves it for the next run,
// which reuses what it holds.
void TestGroupCopy::previewFolderOutlivesAMirror()
{
    Fixture f;
    test::writeFile(f.work + u"/corvane-previews/Arrows/left.png.png"_s, "preview");

    // The last argument names the folder to spare; without it, corvane-previews would be one more
    // folder that the source lacks, like Old. The never-stopping request is passed only to reach
    // that argument.
    const GroupsCopy copy = CopyGroups(f.source, f.work, GroupSync::Mirror, StopRequest::never(),
                                       u"corvane-previews"_s);

    QVERIFY2(copy.result.ok(), qPrintable(copy.result.message()));
    QCOMPARE(copy.removed, QStringList{u"Old"_s});
    QCOMPARE(test::readFile(f.work + u"/corvane-previews/Arrows/left.png.png"_s), "preview"_ba);
}

#ifndef Q_OS_WIN
void TestGroupCopy::linksAreNeverFollowed()
{
    Fixture f;
    QTemporaryDir elsewhere;
    test::writeFile(elsewhere.filePath(u"secret.png"_s), "secret");
    // QFile::link takes the existing target first and the new link's path second.
    QVERIFY(QFile::link(elsewhere.path(), f.source + u"/Linked"_s));

    const GroupsCopy copy = CopyGroups(f.source, f.work, GroupSync::Mirror);

    QVERIFY(copy.result.ok());
    // A link is reported and passed over, and the copy still counts as a success.
    QCOMPARE(copy.skipped, QStringList{u"\"Linked\" (a symbolic link)"_s});
    QVERIFY(!copy.groups.contains(u"Linked"_s));
    QVERIFY(!QFileInfo::exists(f.work + u"/Linked"_s));
    QCOMPARE(test::readFile(elsewhere.filePath(u"secret.png"_s)), "secret"_ba);
}
#endif

QTEST_GUILESS_MAIN(TestGroupCopy)
#include "tst_groupcopy.moc"
