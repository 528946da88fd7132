/*
 * Drives QtDesktopServices through a fake xdg-open and through real Qt dialogs. For opening
 * folders the tests change PATH, so that a script with a chosen exit status, or nothing at all, is
 * found. The dialog calls block until the dialog closes; a zero timer queued before the call
 * therefore fires inside the dialog's event loop, notes what is shown and closes it. The checks
 * come after the call has returned, on values the timer stored in local variables.
 */
#include "testsupport.h"
#include "ui/qtdesktopservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Puts a stand-in xdg-open first on PATH for as long as the object lives; it
// writes its arguments next to itself and exits with the given status.
class FakeXdgOpen
{
public:
    // The old PATH is saved before the body replaces it, and the destructor puts it back. PATH
    // belongs to the whole process, so two such objects should be nested, not interleaved.
    explicit FakeXdgOpen(int exitStatus) : m_savedPath(qgetenv("PATH"))
    {
        const QString script = m_dir.filePath(u"xdg-open"_s);
        // The script prints each argument on a line of its own, so a path split at its blanks
        // would show up as several lines.
        test::writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"\n"
                                "exit " +
                                    QByteArray::number(exitStatus) + "\n");
        // Without the execute permission the script would be passed over in the search along PATH.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The system folders stay behind the temporary one because the script itself calls
        // dirname.
        qputenv("PATH", m_dir.path().toLocal8Bit() + ":/usr/bin:/bin");
    }
    ~FakeXdgOpen() { qputenv("PATH", m_savedPath); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    // Meant to be read after the opener has run; the file "args" does not exist before that.
    QByteArray arguments() const { return test::readFile(m_dir.filePath(u"args"_s)); }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

} // namespace

class TestDesktopServices : public QObject
{
    Q_OBJECT

private slots:
    void openFolderTrustsTheOpenersExitStatus_data();
    void openFolderTrustsTheOpenersExitStatus();
    void missingOpenerMeansNotOpened();
    void messageTextCanBeSelected();
    void askAnswersYesOnlyForTheYesButton_data();
    void askAnswersYesOnlyForTheYesButton();
    void chooseFolderGivesTheChosenFolder_data();
    void chooseFolderGivesTheChosenFolder();
};

void TestDesktopServices::openFolderTrustsTheOpenersExitStatus_data()
{
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<bool>("opened");
    // Just exit status 0 means the folder was opened, so openFolder has to wait for the opener to
    // finish.
    QTest::newRow("opened") << 0 << true;
    QTest::newRow("no handler for folders") << 3 << false;
    QTest::newRow("handler failed") << 4 << false;
}

void TestDesktopServices::openFolderTrustsTheOpenersExitStatus()
{
    QFETCH(int, exitStatus);
    QFETCH(bool, opened);
    FakeXdgOpen opener(exitStatus);
    const QString folder = u"/tmp/a folder with 'quotes' and spaces"_s;

    QtDesktopServices desktop;
    QCOMPARE(desktop.openFolder(folder), opened);
    // One line with the path unchanged shows that it arrived as a single argument, with no quotes
    // added and none lost. The last byte is the line feed of printf.
    QCOMPARE(opener.arguments(), folder.toLocal8Bit() + '\n');
}

void TestDesktopServices::missingOpenerMeansNotOpened()
{
    QTemporaryDir emptyPath;
    const QByteArray savedPath = qgetenv("PATH");
    // PATH names a folder with nothing in it, so a real xdg-open on the machine is not found
    // either.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    QtDesktopServices desktop;
    const bool opened = desktop.openFolder(emptyPath.path());
    // Restored before the check, since a failing QVERIFY returns from the function at once.
    qputenv("PATH", savedPath);
    QVERIFY(!opened);
}

void TestDesktopServices::messageTextCanBeSelected()
{
    Qt::TextInteractionFlags flags;
    Qt::TextFormat format = Qt::AutoText;
    QString shown;
    // Queued before showMessage, which does not return until the box is closed. The timer runs
    // within the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        flags = box->textInteractionFlags();
        format = box->textFormat();
        shown = box->text();
        box->accept();
    });

    QtDesktopServices desktop;
    // The tags must appear literally. With rich or automatic text they would be taken as markup
    // and vanish from the view, and so from what the user copies.
    desktop.showMessage(u"Corvane"_s, u"<b>/home/ann/.local/share/corvane/plugin</b>"_s,
                        DesktopServices::Icon::Warning);

    QCOMPARE(shown, u"<b>/home/ann/.local/share/corvane/plugin</b>"_s);
    QCOMPARE(format, Qt::PlainText);
    QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
    QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
}

void TestDesktopServices::askAnswersYesOnlyForTheYesButton_data()
{
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes button") << u"Stop and Close"_s << true;
    QTest::newRow("no button") << u"Keep Generating"_s << false;
    // Both keys must give the harmless answer. Enter presses a message box's default button, so
    // the yes button may not be that one.
    QTest::newRow("Esc") << u"Esc"_s << false;
    QTest::newRow("Enter") << u"Enter"_s << false;
}

void TestDesktopServices::askAnswersYesOnlyForTheYesButton()
{
    QFETCH(QString, press);
    QFETCH(bool, answer);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        shown = box->windowTitle() + u": "_s + box->text();
        if (press == u"Esc" || press == u"Enter") {
            // Keys go to the box itself, so its own choice of escape and default button decides,
            // whereas the other rows click a button found by its caption.
            QTest::keyClick(box, press == u"Esc" ? Qt::Key_Escape : Qt::Key_Return);
            return;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == press)
                button->click();
        }
    });

    QtDesktopServices desktop;
    const bool said =
        desktop.ask(u"Corvane"_s, u"Stop?"_s, u"Stop and Close"_s, u"Keep Generating"_s);

    QCOMPARE(shown, u"Corvane: Stop?"_s);
    QCOMPARE(said, answer);
}

void TestDesktopServices::chooseFolderGivesTheChosenFolder_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("chosen") << true;
    // A cancelled dialog is expected to give an empty string, which callers can tell from a
    // folder.
    QTest::newRow("cancelled") << false;
}

void TestDesktopServices::chooseFolderGivesTheChosenFolder()
{
    QFETCH(bool, accept);
    QTemporaryDir pictures;
    const QString chosen = pictures.filePath(u"Stars and 'quotes'"_s);
    QVERIFY(QDir().mkpath(chosen));
    QString title;
    QString startedIn;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        title = dialog->windowTitle();
        startedIn = dialog->directory().absolutePath();
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(chosen);
        dialog->selectFile(chosen);
        // QFileDialog declares accept() protected while QDialog has it public, hence the cast;
        // being virtual, the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });

    QtDesktopServices desktop;
    const QString folder = desktop.chooseFolder(u"Add a Folder"_s, pictures.path());

    QCOMPARE(title, u"Add a Folder"_s);
    QCOMPARE(startedIn, QDir(pictures.path()).absolutePath());
    QCOMPARE(folder, accept ? chosen : QString());
}

QTEST_MAIN(TestDesktopServices)
#include "tst_desktopservices.moc"
