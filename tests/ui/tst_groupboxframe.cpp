/*
 * Checks that a group box painted from the frame GroupBoxFrame has cached looks just as the Fusion
 * style draws it, but without loading an image plugin. The slots depend on their order: the first
 * test keeps its picture in m_cached, and the second compares it with one painted from an empty
 * pixmap cache.
 */
#include "loadedimageplugins.h"
#include "ui/groupboxframe.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

using namespace corvane;
using corvane::test::loadedImagePlugins;
using namespace Qt::StringLiterals;

namespace {

// A box like the window's branding frame: a title, a check box inside.
QImage paintedGroupBox()
{
    QGroupBox box(u"Branding  "_s);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(new QCheckBox(u"Enable Branding ."_s));
    box.resize(300, 120);
    return box.grab().toImage();
}

} // namespace

class GroupBoxFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        QVERIFY2(loadedImagePlugins().isEmpty(), "an image plugin was loaded before the test");
    }

    // Runs first: once any image is read the Qt way, the plugins stay loaded.
    void paintingTheCachedFrameLoadsNoImagePlugin()
    {
        GroupBoxFrame frame;
        frame.cache();
        m_cached = paintedGroupBox();
        QVERIFY(!m_cached.isNull());
        const QStringList loaded = loadedImagePlugins();
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(u", ")));
    }

    void theCachedFrameLooksAsTheStyleDrawsItAlone()
    {
        QPixmapCache::clear();
        // With the cache cleared, the style has to read its frame image itself, which loads a
        // plugin. The check below it shows that the first test was able to fail.
        const QImage drawnByTheStyle = paintedGroupBox();
        QVERIFY2(!loadedImagePlugins().isEmpty(), "the style read its frame without the plugins");
        QCOMPARE(m_cached, drawnByTheStyle);
    }

private:
    QImage m_cached;
};

QTEST_MAIN(GroupBoxFrameTest)
#include "tst_groupboxframe.moc"
