#include "scan/folderlisting.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

class TestScan : public QObject
{
    Q_OBJECT

private slots:
    void listSubDirs();
    void listSubDirsOfNothing();
    void groupFiles();
    void groupFilesOfMissingFolder();
    void sortNames_data();
    void sortNames();
};

void TestScan::listSubDirs()
{
    QTemporaryDir work;
    const QDir dir(work.path());
    for (const QString& name : {u"Buy Now Buttons"_s, u"arrows"_s, u"Empty"_s, u".hidden"_s,
                                u"2024 Icons"_s, u"Ünïcode"_s})
        QVERIFY(dir.mkpath(name));
    QVERIFY(dir.mkpath(u"arrows/nested"_s));
    test::writeFile(work.filePath(u"plugin.php"_s), "x");
    test::writeFile(work.filePath(u"loose.png"_s), "x");

    const QStringList expected{u"2024 Icons"_s, u"arrows"_s, u"Buy Now Buttons"_s, u"Empty"_s,
                               u"Ünïcode"_s};
    QCOMPARE(ListSubDirs(work.path() + u"/"_s), expected);
    QCOMPARE(ListSubDirs(work.path() + u"/"_s), expected); // a second call lists each once
}

void TestScan::listSubDirsOfNothing()
{
    QTemporaryDir work;
    test::writeFile(work.filePath(u"only-a-file.png"_s), "x");
    QCOMPARE(ListSubDirs(work.path() + u"/"_s), QStringList());
    QCOMPARE(ListSubDirs(work.filePath(u"missing/"_s)), QStringList());
}

void TestScan::groupFiles()
{
    QTemporaryDir group;
    for (const QString& name : {u"b.png"_s, u"A.png"_s, u"c.png"_s, u"notes.txt"_s, u"README"_s,
                                u".thumbs.db"_s, u"B.png"_s})
        test::writeFile(group.filePath(name), "x");
    QVERIFY(QDir(group.path()).mkpath(u"sub/inner"_s));
    test::writeFile(group.filePath(u"sub/inner.png"_s), "x");

    const GroupFileList files = ListGroupFiles(group.path());
    QVERIFY(files.ok);
    QCOMPARE(files.names, (QStringList{u"A.png"_s, u"B.png"_s, u"b.png"_s, u"c.png"_s,
                                       u"notes.txt"_s, u"README"_s}));
}

void TestScan::groupFilesOfMissingFolder()
{
    QTemporaryDir work;
    QVERIFY(!ListGroupFiles(work.filePath(u"gone"_s)).ok);
}

void TestScan::sortNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("case folded") << QStringList{u"b"_s, u"A"_s, u"C"_s}
                                 << QStringList{u"A"_s, u"b"_s, u"C"_s};
    QTest::newRow("ties by exact name")
        << QStringList{u"a"_s, u"A"_s} << QStringList{u"A"_s, u"a"_s};
    QTest::newRow("digits and spaces") << QStringList{u"img10"_s, u"img 2"_s, u"img1"_s}
                                       << QStringList{u"img 2"_s, u"img1"_s, u"img10"_s};
}

void TestScan::sortNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    SortNames(names);
    QCOMPARE(names, sorted);
}

QTEST_GUILESS_MAIN(TestScan)
#include "tst_scan.moc"
