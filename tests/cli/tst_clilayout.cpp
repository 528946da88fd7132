#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using corvane::test::writeFile;

namespace {

void copyShippedTemplates(const QString& target)
{
    QVERIFY(QDir().mkpath(target));
    QDirIterator it(corvane::test::sourceDir() + u"/template", QDir::Files);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName() != u"CMakeLists.txt")
            QVERIFY(QFile::copy(file.filePath(), target + u'/' + file.fileName()));
    }
}

} // namespace

// Where a copy of corvane-cli finds its templates and puts its work, as the
// folder it lies in decides.
class TestCliLayout : public QObject
{
    Q_OBJECT

private slots:
    void programFolderDecidesTheLayout_data();
    void programFolderDecidesTheLayout();
    void installedProgramRefusesItsOwnWorkFolders();
};

void TestCliLayout::programFolderDecidesTheLayout_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("templateFolder");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("dataFolder");

    QTest::newRow("portable copy")
        << u"Corvane"_s << u"Corvane/template"_s << false << u"Corvane"_s;
    QTest::newRow("installed") << u"usr/bin"_s << u"usr/share/corvane/template"_s << false
                               << u"home/.local/share/corvane"_s;
    QTest::newRow("portable copy made read-only")
        << u"opt/Corvane/bin"_s << u"opt/Corvane/share/corvane/template"_s << true
        << u"home/.local/share/corvane"_s;
}

void TestCliLayout::programFolderDecidesTheLayout()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, templateFolder);
    QFETCH(bool, readOnly);
    QFETCH(QString, dataFolder);
    QTemporaryDir root;
    const QString program = root.filePath(programFolder);
    QVERIFY(QDir().mkpath(program));
    copyShippedTemplates(root.filePath(templateFolder));
    if (readOnly) // a template folder of its own, which must not be used
        copyShippedTemplates(program + u"/template");
    const QString cli = program + u"/corvane-cli";
    QVERIFY(QFile::copy(qEnvironmentVariable("CORVANE_CLI"), cli));
    // A portable folder comes with plugin/ and output/; an installation without.
    if (dataFolder == programFolder)
        QVERIFY(QDir(program).mkpath(u"plugin"_s) && QDir(program).mkpath(u"output"_s));
    if (readOnly) {
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    writeFile(root.filePath(u"images/Badges/gold.png"_s), "png");

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, root.filePath(u"home"_s));
    environment.insert(u"XDG_DATA_HOME"_s, root.filePath(u"home/.local/share"_s));
    run.setProcessEnvironment(environment);
    run.start(cli, {u"--images"_s, root.filePath(u"images"_s), u"--name"_s, u"Badges"_s,
                    u"--description"_s, u"Gold badges"_s, u"--author"_s, u"Ann"_s});
    QVERIFY(run.waitForFinished(120000));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(errors));

    const QString archive = root.filePath(dataFolder + u"/output/badges.zip");
    QCOMPARE(QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed(),
             QDir::toNativeSeparators(archive));
    QVERIFY(QFileInfo(archive).size() > 0);
    QCOMPARE(QDir(root.filePath(dataFolder + u"/plugin"))
                 .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                 .size(),
             1);
    if (dataFolder != programFolder) {
        QVERIFY(!QFileInfo::exists(program + u"/plugin"));
        QVERIFY(!QFileInfo::exists(program + u"/output"));
    }
}

void TestCliLayout::installedProgramRefusesItsOwnWorkFolders()
{
    // An installed program keeps its work outside its own folder; a work folder
    // given as the images folder would be copied into itself.
    QTemporaryDir root;
    const QString program = root.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(program));
    copyShippedTemplates(root.filePath(u"usr/share/corvane/template"_s));
    const QString cli = program + u"/corvane-cli";
    QVERIFY(QFile::copy(qEnvironmentVariable("CORVANE_CLI"), cli));
    const QString work = root.filePath(u"home/.local/share/corvane/plugin/plugin_42"_s);
    writeFile(work + u"/Badges/gold.png"_s, "png");

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, root.filePath(u"home"_s));
    environment.insert(u"XDG_DATA_HOME"_s, root.filePath(u"home/.local/share"_s));
    run.setProcessEnvironment(environment);
    run.start(cli, {u"--images"_s, work, u"--prefix"_s, u"plugin_42"_s, u"--name"_s, u"Badges"_s,
                    u"--description"_s, u"Gold badges"_s, u"--author"_s, u"Ann"_s});
    QVERIFY(run.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitCode(), 2);
    QVERIFY2(errors.contains(u"lies inside"_s), qPrintable(errors));
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"Badges"_s});
    QCOMPARE(QDir(work + u"/Badges"_s).entryList(QDir::Files), QStringList{u"gold.png"_s});
}

QTEST_GUILESS_MAIN(TestCliLayout)
#include "tst_clilayout.moc"
