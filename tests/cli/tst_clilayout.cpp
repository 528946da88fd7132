#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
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

// The user's data folder that an installed corvane-cli uses: on Windows the
// roaming application data of the user running the test, which no variable
// moves, so that what a test leaves there is removed again.
QString installedDataFolder(const QTemporaryDir& root)
{
#ifdef Q_OS_WIN
    Q_UNUSED(root);
    return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + u"/corvane"_s;
#else
    return root.filePath(u"home/.local/share/corvane"_s);
#endif
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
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
#ifndef Q_OS_WIN
    void installedProgramWithoutAUserFolder();
#endif
};

void TestCliLayout::programFolderDecidesTheLayout_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("templateFolder");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("installerMarker");
    QTest::addColumn<bool>("portable"); // else the user's data folder holds the work

    QTest::newRow("portable copy")
        << u"Corvane"_s << u"Corvane/template"_s << false << false << true;
#ifdef Q_OS_WIN
    // The installer's folder holds template/ beside the programs, and its marker.
    QTest::newRow("installed") << u"Programs/Corvane"_s << u"Programs/Corvane/template"_s << false
                               << true << false;
#else
    QTest::newRow("installed") << u"usr/bin"_s << u"usr/share/corvane/template"_s << false << false
                               << false;
    QTest::newRow("portable copy made read-only")
        << u"opt/Corvane/bin"_s << u"opt/Corvane/share/corvane/template"_s << true << false
        << false;
#endif
}

void TestCliLayout::programFolderDecidesTheLayout()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, templateFolder);
    QFETCH(bool, readOnly);
    QFETCH(bool, installerMarker);
    QFETCH(bool, portable);
    QTemporaryDir root;
    const QString data = portable ? root.filePath(programFolder) : installedDataFolder(root);
    const QString program = root.filePath(programFolder);
    QVERIFY(QDir().mkpath(program));
    copyShippedTemplates(root.filePath(templateFolder));
    if (readOnly) // a template folder of its own, which must not be used
        copyShippedTemplates(program + u"/template");
    const QString cli = program + u"/corvane-cli";
    QVERIFY(QFile::copy(qEnvironmentVariable("CORVANE_CLI"), cli));
    // A portable folder comes with plugin/ and output/; an installation without.
    if (portable)
        QVERIFY(QDir(program).mkpath(u"plugin"_s) && QDir(program).mkpath(u"output"_s));
    if (installerMarker)
        writeFile(program + u"/installed.txt"_s, "installed");
    if (readOnly) {
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    writeFile(root.filePath(u"images/Badges/gold.png"_s), "png");
    const QStringList workFoldersBefore = entriesOf(data + u"/plugin"_s);
    // A name of this run's own, as the user's data folder may hold others.
    const QString name = u"Badges %1"_s.arg(QCoreApplication::applicationPid());

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, root.filePath(u"home"_s));
    environment.insert(u"XDG_DATA_HOME"_s, root.filePath(u"home/.local/share"_s));
    run.setProcessEnvironment(environment);
    run.start(cli, {u"--images"_s, root.filePath(u"images"_s), u"--name"_s, name,
                    u"--description"_s, u"Gold badges"_s, u"--author"_s, u"Ann"_s});
    QVERIFY(run.waitForFinished(120000));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QStringList workFolders = entriesOf(data + u"/plugin"_s);
    for (const QString& before : workFoldersBefore)
        workFolders.removeOne(before);
    const QString archive = data + u"/output/"_s + name.toLower() + u".zip"_s;
    const auto cleanUp = qScopeGuard([&] {
        if (portable)
            return;
        for (const QString& made : workFolders)
            QDir(data + u"/plugin/"_s + made).removeRecursively();
        QFile::remove(archive);
    });
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(errors));

    QCOMPARE(QString::fromUtf8(run.readAllStandardOutput()).trimmed(),
             QDir::toNativeSeparators(archive));
    QVERIFY(QFileInfo(archive).size() > 0);
    QCOMPARE(workFolders.size(), 1);
    if (!portable) {
        QVERIFY(!QFileInfo::exists(program + u"/plugin"));
        QVERIFY(!QFileInfo::exists(program + u"/output"));
    }
}

void TestCliLayout::installedProgramRefusesItsOwnWorkFolders()
{
    // An installed program keeps its work outside its own folder; a work folder
    // given as the images folder would be copied into itself.
    QTemporaryDir root;
#ifdef Q_OS_WIN
    const QString program = root.filePath(u"Programs/Corvane"_s);
    copyShippedTemplates(program + u"/template"_s);
    writeFile(program + u"/installed.txt"_s, "installed");
#else
    const QString program = root.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(program));
    copyShippedTemplates(root.filePath(u"usr/share/corvane/template"_s));
#endif
    const QString cli = program + u"/corvane-cli";
    QVERIFY(QFile::copy(qEnvironmentVariable("CORVANE_CLI"), cli));
    const QString prefix = u"plugin_42%1"_s.arg(QCoreApplication::applicationPid());
    const QString work = installedDataFolder(root) + u"/plugin/"_s + prefix;
    const auto cleanUp = qScopeGuard([&] { QDir(work).removeRecursively(); });
    writeFile(work + u"/Badges/gold.png"_s, "png");

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, root.filePath(u"home"_s));
    environment.insert(u"XDG_DATA_HOME"_s, root.filePath(u"home/.local/share"_s));
    run.setProcessEnvironment(environment);
    run.start(cli, {u"--images"_s, work, u"--prefix"_s, prefix, u"--name"_s, u"Badges"_s,
                    u"--description"_s, u"Gold badges"_s, u"--author"_s, u"Ann"_s});
    QVERIFY(run.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitCode(), 2);
    QVERIFY2(errors.contains(u"lies inside"_s), qPrintable(errors));
    QCOMPARE(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"Badges"_s});
    QCOMPARE(QDir(work + u"/Badges"_s).entryList(QDir::Files), QStringList{u"gold.png"_s});
}

#ifndef Q_OS_WIN
// Without HOME and XDG_DATA_HOME an installed program has no folder of the
// user's to keep its work in; it says so and writes nothing, also not below
// the root folder. A relative XDG_DATA_HOME counts as none.
void TestCliLayout::installedProgramWithoutAUserFolder()
{
    QTemporaryDir root;
    const QString program = root.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(program));
    copyShippedTemplates(root.filePath(u"usr/share/corvane/template"_s));
    const QString cli = program + u"/corvane-cli";
    QVERIFY(QFile::copy(qEnvironmentVariable("CORVANE_CLI"), cli));
    writeFile(root.filePath(u"images/Badges/gold.png"_s), "png");

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"HOME"_s);
    environment.insert(u"XDG_DATA_HOME"_s, u"relative/share"_s);
    run.setProcessEnvironment(environment);
    run.setWorkingDirectory(root.path());
    run.start(cli, {u"--images"_s, root.filePath(u"images"_s), u"--name"_s, u"Badges"_s,
                    u"--description"_s, u"Gold badges"_s, u"--author"_s, u"Ann"_s});
    QVERIFY(run.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(errors.contains(u"Cannot find the user's data folder"_s), qPrintable(errors));
    QVERIFY(!QFileInfo::exists(root.filePath(u"relative"_s)));
}
#endif

QTEST_GUILESS_MAIN(TestCliLayout)
#include "tst_clilayout.moc"
