/*
 * Checks how folders of images get into a window's work folder and how the window describes what
 * will be published from it. The text is first tested alone, from lists built by hand, and then
 * through a real window that is fed by the folder chooser, by drops or by files written straight
 * into the work folder. Copying and the watching of the folder finish after the triggering event
 * has returned, so these results are awaited and not compared at once. The source pictures lie in
 * a temporary folder outside the application folder, because folders inside it are refused.
 */
#include "ui/publishingpreview.h"
#include "windowfixture.h"
#include "workspace/workfolderlock.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <optional>

using namespace corvane;
using namespace corvane::test;
using namespace Qt::StringLiterals;
using Icon = DesktopServices::Icon;

namespace {

// Drags the paths onto the window and drops them there, as a file browser
// does; false when the window would not take them.
bool dropOnto(QWidget& window, const QStringList& paths)
{
    // Lives on the stack until this function returns, while the copying goes on afterwards. The
    // window therefore has to take the paths out while it handles the drop.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    const QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    // Qt delivers a drop to a widget that accepted the drag, so without that no drop is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

QString publishing(const QWidget& window)
{
    return control<QLabel>(window, u"lblPublishing"_s)->text();
}

// Folders of images outside the application folder, as a user keeps them.
struct Pictures
{
    QTemporaryDir dir;

    Pictures()
    {
        // The content is just the text "png". That is enough here, since these files are expected
        // to be counted as images.
        for (const char* name :
             {"Stars/gold.png", "Stars/silver.png", "Packs/Arrows/left.png",
              "Packs/Arrows/right.png", "Packs/Badges/new.png", "Packs/Badges/notes.txt"})
            writeFile(dir.filePath(QString::fromUtf8(name)), "png");
        QVERIFY(QDir().mkpath(dir.filePath(u"Empty"_s)));
        writeFile(dir.filePath(u"photo.png"_s), "png");
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

// The tests up to refusedNamesAreSaid() call DescribePublishing() directly and need no window; the
// others each open a window of their own with an empty work folder.
class TestWindowImages : public QObject
{
    Q_OBJECT

private slots:
    void describePublishing_data();
    void describePublishing();
    void refusedNamesAreSaid();
    void chooserTakesAFolder_data();
    void chooserTakesAFolder();
    void droppedFoldersComeIn();
    void sameGroupIsReplacedNotMerged();
    void whatCannotBeTakenIsSaid_data();
    void whatCannotBeTakenIsSaid();
    void previewFollowsTheWorkFolder();
};

void TestWindowImages::describePublishing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QStringList>("groups"); // "name:count"
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QString>("text");

    // A missing folder and an empty one get different advice: the first says how to bring images
    // in, the second what to put into the folder.
    QTest::newRow("no work folder")
        << false << QStringList() << QStringList()
        << u"No images yet: press \"Add Images\" or \"Add Image Folders…\", or drop folders of "
           u"images onto this window, one folder per group."_s;
    QTest::newRow("empty work folder")
        << true << QStringList() << QStringList()
        << u"The images folder holds no group yet: put one folder of images per group into it."_s;
    QTest::newRow("one of each") << true << QStringList{u"Stars:1"_s} << QStringList()
                                 << u"To publish: 1 group, 1 image: \"Stars\" (1)."_s;
    // The totals cover all groups: 2 + 0 + 3 + 1 + 1 = 7 images in 5 groups, the empty one
    // included. Three groups are named and the other two become "2 more"; of the three entries
    // left out, two are named and one is counted.
    QTest::newRow("many groups, left out")
        << true << QStringList{u"A:2"_s, u"B:0"_s, u"C:3"_s, u"D:1"_s, u"E\nF:1"_s}
        << QStringList{u"A/x.svg"_s, u"README.txt"_s, u"C/more"_s}
        << u"To publish: 5 groups, 7 images: \"A\" (2), \"B\" (0), \"C\" (3) and 2 more. Left "
           u"out: \"A/x.svg\", \"README.txt\" and 1 more."_s;
    QTest::newRow("nothing but left out")
        << true << QStringList() << QStringList{u"photo.png"_s}
        << u"The images folder holds no group yet: put one folder of images per group into it. "
           u"Left out: \"photo.png\"."_s;
}

void TestWindowImages::describePublishing()
{
    QFETCH(bool, exists);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, leftOut);
    QFETCH(QString, text);
    PublishedImages images;
    // Turns "A:2" into a group A with the files 0.png and 1.png. "B:0" gives a group without
    // files, which is still listed.
    for (const QString& group : groups) {
        QStringList files;
        for (int i = 0; i < group.section(u':', 1).toInt(); ++i)
            files.append(QString::number(i) + u".png");
        images.groups.append({group.section(u':', 0, 0), files});
    }
    images.leftOut = leftOut;

    const PublishingPreview preview = DescribePublishing(exists, images);
    QCOMPARE(preview.text, text);
    // The tool tip holds every group and every left-out entry, one a line.
    for (const PublishedGroup& group : images.groups)
        QVERIFY2(preview.toolTip.contains(QString(group.name).replace(u'\n', u'?') + u": "),
                 qPrintable(preview.toolTip));
    for (const QString& entry : leftOut)
        QVERIFY2(preview.toolTip.contains(u"    " + entry), qPrintable(preview.toolTip));
}

// Names that are not published because WordPress would not keep them are
// said apart from what is left out, each with its reason in the tool tip.
void TestWindowImages::refusedNamesAreSaid()
{
    PublishedImages images;
    images.groups.append({u"Stars"_s, {u"gold.png"_s}});
    // One refused file inside a group and one refused group. The tab in the second name has to
    // come out as "?" in the text and in the tool tip.
    images.refused = {{u"Stars/shell.php.png"_s, u"a web server may run it"_s},
                      {u"Tab\tGroup"_s, u"it holds a control character"_s}};

    const PublishingPreview preview = DescribePublishing(true, images);
    QCOMPARE(preview.text, u"To publish: 1 group, 1 image: \"Stars\" (1). Not published: "
                           u"\"Stars/shell.php.png\", \"Tab?Group\"."_s);
    QVERIFY2(preview.toolTip.contains(u"    Stars/shell.php.png: a web server may run it"_s),
             qPrintable(preview.toolTip));
    QVERIFY2(preview.toolTip.contains(u"    Tab?Group: it holds a control character"_s),
             qPrintable(preview.toolTip));
}

// The paths are relative to the work folder. "Packs" itself does not appear in them: its
// subfolders become the groups, whereas "Stars" keeps its own name.
void TestWindowImages::chooserTakesAFolder_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("a folder of images is one group")
        << u"Stars"_s << QStringList{u"Stars/gold.png"_s, u"Stars/silver.png"_s};
    QTest::newRow("a folder of groups adds its groups")
        << u"Packs"_s
        << QStringList{u"Arrows/left.png"_s, u"Arrows/right.png"_s, u"Badges/new.png"_s,
                       u"Badges/notes.txt"_s};
    QTest::newRow("chooser cancelled") << QString() << QStringList();
}

void TestWindowImages::chooserTakesAFolder()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, files);
    Pictures pictures;
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // With no folder to hand out, the chooser acts as if the user had cancelled it.
    if (!chosen.isEmpty())
        f.desktop.foldersToChoose = {pictures.path(chosen)};

    QTest::mouseClick(control(f.window, u"cmdChooseImageFolders"_s), Qt::LeftButton);

    QCOMPARE(f.desktop.chooserStarts.size(), 1);
    const QString work = f.app.workFolder(kFirstPrefix);
    if (chosen.isEmpty()) {
        // Cancelling must not even create the work folder.
        QVERIFY(!QFileInfo::exists(work));
    } else {
        // The copy is awaited. The wait on the text after it is separate, because the label is
        // renewed in a step of its own.
        QTRY_COMPARE(FilesUnder(work), files);
        QTRY_VERIFY2(publishing(f.window).startsWith(u"To publish: "_s),
                     qPrintable(publishing(f.window)));
    }
    QVERIFY(f.desktop.messages.isEmpty());
    QVERIFY(control(f.window, u"vbtnGenerate"_s)->isEnabled());
}

void TestWindowImages::droppedFoldersComeIn()
{
    Pictures pictures;
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    // One group and one folder of groups in the same drop: each dropped folder is judged by
    // itself.
    QVERIFY(dropOnto(f.window, {pictures.path(u"Stars"_s), pictures.path(u"Packs"_s)}));

    const QString work = f.app.workFolder(kFirstPrefix);
    QTRY_COMPARE(FilesUnder(work),
                 (QStringList{u"Arrows/left.png"_s, u"Arrows/right.png"_s, u"Badges/new.png"_s,
                              u"Badges/notes.txt"_s, u"Stars/gold.png"_s, u"Stars/silver.png"_s}));
    // 2 + 1 + 2 = 5 images. notes.txt is copied along with its folder but does not count, so it is
    // named as left out.
    QTRY_COMPARE(publishing(f.window),
                 u"To publish: 3 groups, 5 images: \"Arrows\" (2), \"Badges\" (1), \"Stars\" "
                 u"(2). Left out: \"Badges/notes.txt\"."_s);
    QVERIFY(f.desktop.messages.isEmpty());
    // The sources are left as they were.
    QVERIFY(QFileInfo::exists(pictures.path(u"Stars/gold.png"_s)));
}

void TestWindowImages::sameGroupIsReplacedNotMerged()
{
    Pictures pictures;
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const QString work = f.app.workFolder(kFirstPrefix);
    // One file that the new group lacks, one that both have, and one in a group that is not
    // dropped. Replacing must remove the first, renew the second and leave the third alone.
    writeFile(work + u"/Stars/bronze.png"_s, "old");
    writeFile(work + u"/Stars/gold.png"_s, "old");
    writeFile(work + u"/Kept/a.png"_s, "old");

    QVERIFY(dropOnto(f.window, {pictures.path(u"Stars"_s)}));

    QTRY_COMPARE(FilesUnder(work),
                 (QStringList{u"Kept/a.png"_s, u"Stars/gold.png"_s, u"Stars/silver.png"_s}));
    // The list of names is the same whether the old gold.png was kept or replaced, so its content
    // has to tell.
    QCOMPARE(readFile(work + u"/Stars/gold.png"_s), "png"_ba);
}

// Names in angle brackets are signs for the test and not folders: "<app>" stands for the output
// folder of the application, and "<locked>" in front of a name asks for the lock to be held during
// the drop.
void TestWindowImages::whatCannotBeTakenIsSaid_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("said");
    QTest::newRow("a file") << u"photo.png"_s << u"Only folders and plugins can be dropped here"_s;
    QTest::newRow("an empty folder")
        << u"Empty"_s << u"holds neither images nor folders of images"_s;
    QTest::newRow("the application folder") << u"<app>"_s << u"lies inside the application"_s;
    QTest::newRow("while another run works on the work folder")
        << u"<locked>Stars"_s << u"Another run of Corvane"_s;
}

void TestWindowImages::whatCannotBeTakenIsSaid()
{
    QFETCH(QString, dropped);
    QFETCH(QString, said);
    Pictures pictures;
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Creates the work folder before anything is dropped, so the check at the end looks at a
    // folder that exists and has stayed empty.
    QTest::mouseClick(control(f.window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);
    std::optional<WorkFolderLock> other;
    if (dropped.startsWith(u"<locked>"_s)) {
        // "<locked>" is 8 characters long, which leaves "Stars", a folder that would be taken if
        // the lock were free.
        dropped = dropped.sliced(8);
        other.emplace(WorkFolderLock::take(AppFolders(f.app.path()), f.window.currentPrefix()));
        QVERIFY(other->held());
    }
    const QString path = dropped == u"<app>" ? f.app.path() + u"/output"_s : pictures.path(dropped);

    // The drop itself is accepted in each row; the refusal comes afterwards as a message, which
    // can give the reason.
    QVERIFY(dropOnto(f.window, {path}));

    QTRY_COMPARE(f.desktop.messages.size(), 1);
    QVERIFY2(f.desktop.messages[0].text.contains(said), qPrintable(f.desktop.messages[0].text));
    QVERIFY(FilesUnder(f.app.workFolder(kFirstPrefix)).isEmpty());
    // A refused drop must leave the window ready for use, with Generate enabled.
    QVERIFY(control(f.window, u"vbtnGenerate"_s)->isEnabled());
}

// The files are written behind the window's back, so each new text shows that it noticed the
// change by itself. Every step waits for its text before the next change is made.
void TestWindowImages::previewFollowsTheWorkFolder()
{
    WindowFixture<> f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QVERIFY2(publishing(f.window).startsWith(u"No images yet"_s), qPrintable(publishing(f.window)));

    // What a user does in the file browser that Add Images opened.
    QTest::mouseClick(control(f.window, u"cmdOpenImagesFolder"_s), Qt::LeftButton);
    QTRY_VERIFY2(publishing(f.window).startsWith(u"The images folder holds no group yet"_s),
                 qPrintable(publishing(f.window)));
    const QString work = f.app.workFolder(kFirstPrefix);
    writeFile(work + u"/Arrows/left.png"_s, "png");
    QTRY_COMPARE(publishing(f.window), u"To publish: 1 group, 1 image: \"Arrows\" (1)."_s);
    // Goes into a subfolder that did not exist when the window opened, so the watching has to
    // reach groups added later as well.
    writeFile(work + u"/Arrows/right.png"_s, "png");
    writeFile(work + u"/Arrows/logo.svg"_s, "<svg/>");
    QTRY_COMPARE(
        publishing(f.window),
        u"To publish: 1 group, 2 images: \"Arrows\" (2). Left out: \"Arrows/logo.svg\"."_s);
#ifndef Q_OS_WIN
    // On Windows a folder that the window watches, removed, stays until the
    // window lets go of it (under Wine, for good).
    QVERIFY(QDir(work + u"/Arrows"_s).removeRecursively());
    // The work folder itself is still there, so the text goes back to the one for an empty folder
    // and not to "No images yet".
    QTRY_VERIFY2(publishing(f.window).startsWith(u"The images folder holds no group yet"_s),
                 qPrintable(publishing(f.window)));
#endif
}

QTEST_MAIN(TestWindowImages)
#include "tst_windowimages.moc"
