#include "testsupport.h"
#include "workspace/imagecopy.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

class TestImageCopy : public QObject
{
    Q_OBJECT

private slots:
    void copyEndsOnAStopRequest();
};

void TestImageCopy::copyEndsOnAStopRequest()
{
    QTemporaryDir images;
    QTemporaryDir work;
    for (int i = 0; i < 50; ++i)
        test::writeFile(images.filePath(u"G/%1.png"_s.arg(i)), "x");
    StopRequest stop;
    stop.request();
    const FolderCopy copy = CopyFolderContents(images.path(), work.filePath(u"w"_s), stop);
    QVERIFY(copy.stopped);
    QVERIFY(copy.result.ok());
    QVERIFY(QDir(work.filePath(u"w"_s)).isEmpty());
}

QTEST_GUILESS_MAIN(TestImageCopy)
#include "tst_imagecopy.moc"
