/*
 * Checks which folders the application uses for its templates, work folders and output.
 * forProgramFolder picks the portable layout, with everything beside the program, or the installed
 * one, with the templates at a path relative to the program and the data in a folder of its own.
 * The tests build small folder trees under a temporary root and compare the paths that come out;
 * the XDG rules are checked on plain strings.
 */
#include "testsupport.h"
#include "workspace/appfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Relative to the program folder: from usr/bin it leads to usr/share/corvane/template.
const QString kInstalledTemplates = u"../share/corvane/template"_s;

// Takes the write permission off a folder for as long as the object lives.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString path) : m_path(std::move(path))
    {
        m_saved = QFile::permissions(m_path);
        // The execute bits stay, because on Unix a folder without them cannot be entered and its
        // contents could not be looked up.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser |
                                          QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup);
    }
    ~ReadOnlyFolder() { QFile::setPermissions(m_path, m_saved); }
    // A copy would give the permissions back at its own end, while the original is still meant to
    // hold the folder locked.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_path;
    QFile::Permissions m_saved;
};

} // namespace

class TestAppFolders : public QObject
{
    Q_OBJECT

private slots:
    void writableFolderWithTemplatesIsPortable();
    void otherFoldersUseTheInstalledLayout_data();
    void otherFoldersUseTheInstalledLayout();
    void installedLayoutCreatesItsDataFolders();
    void rootFolderKeepsNoTrailingSeparator();
#ifndef Q_OS_WIN
    // The XDG rules are those of Linux and the other Unix desktops.
    void userDataFolderByTheXdgRules_data();
    void userDataFolderByTheXdgRules();
#endif
};

#ifndef Q_OS_WIN
// An absolute XDG_DATA_HOME wins, then an absolute HOME with .local/share added; with neither, the
// answer is empty. A relative path counts as not set.
void TestAppFolders::userDataFolderByTheXdgRules_data()
{
    QTest::addColumn<QString>("xdgDataHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("XDG_DATA_HOME") << u"/data/ann"_s << u"/home/ann"_s << u"/data/ann/corvane"_s;
    QTest::newRow("with a trailing separator")
        << u"/data/ann/"_s << u"/home/ann"_s << u"/data/ann/corvane"_s;
    QTest::newRow("HOME") << QString() << u"/home/ann"_s << u"/home/ann/.local/share/corvane"_s;
    QTest::newRow("relative XDG_DATA_HOME, which counts as none")
        << u"data/ann"_s << u"/home/ann"_s << u"/home/ann/.local/share/corvane"_s;
    QTest::newRow("no HOME") << QString() << QString() << QString();
    QTest::newRow("relative HOME") << QString() << u"ann"_s << QString();
    // Joining with a slash regardless would give //.local/share/corvane here.
    QTest::newRow("HOME of the root folder") << QString() << u"/"_s << u"/.local/share/corvane"_s;
}

void TestAppFolders::userDataFolderByTheXdgRules()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    QCOMPARE(XdgUserDataFolder(xdgDataHome, home), folder);
}
#endif

void TestAppFolders::writableFolderWithTemplatesIsPortable()
{
    QTemporaryDir root;
    const QString program = root.filePath(u"Corvane"_s);
    // Makes the program folder along with it. The template folder stays empty: its being there in
    // a writable folder is enough for the portable layout.
    QVERIFY(QDir().mkpath(program + u"/template"));

    const AppFolders folders =
        AppFolders::forProgramFolder(program, kInstalledTemplates, root.filePath(u"data"_s));

    QVERIFY(folders.isPortable());
    QCOMPARE(folders.appFolder(), program);
    QCOMPARE(folders.templateFile(u"plugin.php"_s), QString(program + u"/template/plugin.php"));
    QCOMPARE(folders.workFolder(u"plugin_1"_s), QString(program + u"/plugin/plugin_1"));
    QCOMPARE(folders.outputFolder(), QString(program + u"/output"));
    // In the portable layout this call succeeds without making the plugin folder, as the next
    // check shows.
    QVERIFY(folders.createDataFolders().ok());
    QVERIFY(!QFileInfo::exists(program + u"/plugin"));
}

// Each row breaks at least one condition of the portable layout: templates beside the program, a
// writable folder, no installer's marker.
void TestAppFolders::otherFoldersUseTheInstalledLayout_data()
{
    QTest::addColumn<bool>("withTemplates");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("installerMarker");
    QTest::newRow("no template folder") << false << false << false;
    // Windows ignores a folder's read-only attribute, which is all that
    // QFile::setPermissions sets there; its access rules decide instead.
#ifndef Q_OS_WIN
    QTest::newRow("read-only folder with templates") << true << true << false;
#endif
    QTest::newRow("read-only folder without templates") << false << true << false;
    QTest::newRow("writable folder an installer wrote") << true << false << true;
}

void TestAppFolders::otherFoldersUseTheInstalledLayout()
{
    QFETCH(bool, withTemplates);
    QFETCH(bool, readOnly);
    QFETCH(bool, installerMarker);
    QTemporaryDir root;
    const QString program = root.filePath(u"usr/bin"_s);
    QVERIFY(QDir().mkpath(program));
    if (withTemplates)
        QVERIFY(QDir().mkpath(program + u"/template"));
    if (installerMarker)
        test::writeFile(program + u'/' + QString::fromUtf16(kInstalledMarker), "installed");
    const QString data = root.filePath(u"home/.local/share/corvane"_s);
    // Declared after root and so destroyed before it: the folder is writable again when
    // QTemporaryDir deletes the tree. The lock also has to come after the template folder and the
    // marker are written into the program folder.
    std::optional<ReadOnlyFolder> locked;
    if (readOnly)
        locked.emplace(program);

    const AppFolders folders = AppFolders::forProgramFolder(program, kInstalledTemplates, data);

    QVERIFY(!folders.isPortable());
    QCOMPARE(folders.appFolder(), program);
    QCOMPARE(folders.templateFile(u"buttons.js"_s),
             root.filePath(u"usr/share/corvane/template/buttons.js"_s));
    QCOMPARE(folders.pluginFolder(), QString(data + u"/plugin"));
    QCOMPARE(folders.workFolder(u"plugin_1"_s), QString(data + u"/plugin/plugin_1"));
    QCOMPARE(folders.outputFolder(), QString(data + u"/output"));
}

void TestAppFolders::installedLayoutCreatesItsDataFolders()
{
    QTemporaryDir root;
    const QString data = root.filePath(u"home/.local/share/corvane"_s);
    const AppFolders folders(root.filePath(u"bin"_s), root.filePath(u"share"_s), data);

    // None of the folders above data exist yet, so the whole chain has to be made.
    QVERIFY(folders.createDataFolders().ok());
    QVERIFY(QFileInfo(data + u"/plugin").isDir());
    QVERIFY(QFileInfo(data + u"/output").isDir());
    // Folders that are there already are no error.
    QVERIFY(folders.createDataFolders().ok());

    // A plain file where a parent folder should be makes the creation fail whatever rights the
    // test runs with, which a read-only folder would not.
    test::writeFile(root.filePath(u"blocked"_s), "x");
    const AppFolders blocked(root.filePath(u"bin"_s), root.filePath(u"share"_s),
                             root.filePath(u"blocked/corvane"_s));
    const IoResult result = blocked.createDataFolders();
    QVERIFY(!result.ok());
    QVERIFY2(result.message().contains(QDir::toNativeSeparators(root.filePath(u"blocked"_s))),
             qPrintable(result.message()));
}

void TestAppFolders::rootFolderKeepsNoTrailingSeparator()
{
    QCOMPARE(AppFolders(u"/"_s).pluginFolder(), u"/plugin"_s);
    // Not limited to Windows, so the backslash has to become a slash on other platforms too.
    QCOMPARE(AppFolders(u"C:\\"_s).outputFolder(), u"C:/output"_s);
}

QTEST_GUILESS_MAIN(TestAppFolders)
#include "tst_appfolders.moc"
