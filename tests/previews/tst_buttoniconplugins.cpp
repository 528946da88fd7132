#include "loadedimageplugins.h"
#include "previews/buttonicon.h"
#include "previews/pngencoder.h"
#include "testsupport.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace corvane;
using corvane::test::loadedImagePlugins;

namespace {

QByteArray littleEndian(quint32 value, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        out[i] = char((value >> (8 * i)) & 0xff);
    return out;
}

// A 24-bit BMP of one colour, put together here: Qt's BMP writer, like any
// of its writers, would load the image plugins first.
QByteArray solidBmp(int width, int height, QColor colour)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray row;
    for (int x = 0; x < width; ++x) {
        row += char(colour.blue());
        row += char(colour.green());
        row += char(colour.red());
    }
    row.append(rowBytes - row.size(), '\0');
    QByteArray bmp = "BM" + littleEndian(quint32(54 + rowBytes * height), 4) + littleEndian(0, 4) +
                     littleEndian(54, 4);
    bmp += littleEndian(40, 4) + littleEndian(quint32(width), 4) +
           littleEndian(quint32(height), 4) + littleEndian(1, 2) + littleEndian(24, 2) +
           littleEndian(0, 4) + littleEndian(quint32(rowBytes * height), 4) +
           littleEndian(2835, 4) + littleEndian(2835, 4) + littleEndian(0, 4) + littleEndian(0, 4);
    for (int y = 0; y < height; ++y)
        bmp += row;
    return bmp;
}

QImage solid(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

// Drawing the button icon from a plugin's first image must not load Qt's
// image plugins with their libraries: a generation of 100,000 images would
// carry them to its end. Each case runs in this process, where a plugin once
// loaded stays, so none may load one.
class TestButtonIconPlugins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(loadedImagePlugins().isEmpty(), "an image plugin was loaded before the test");
    }

    void iconFromAFormatQtReadsItselfLoadsNoPlugin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("PNG") << u"wide.png"_s << EncodePng(solid(300, 100, Qt::red));
        QTest::newRow("BMP") << u"wide.bmp"_s << solidBmp(300, 100, Qt::red);
        // The bytes name the format, whatever the name says.
        QTest::newRow("PNG named .jpg") << u"misnamed.jpg"_s << EncodePng(solid(300, 100, Qt::red));
    }

    void iconFromAFormatQtReadsItselfLoadsNoPlugin()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        test::writeFile(dir.path() + u'/' + name, bytes);
        const QString icon = dir.path() + u"/icon.png"_s;

        const ButtonIconResult drawn = WriteButtonIcon(dir.path() + u'/' + name, icon);
        QVERIFY2(drawn.decoded && drawn.result.ok(), qPrintable(drawn.result.message()));
        const QStringList loaded = loadedImagePlugins();
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(u", ")));

        QImageReader reader(icon, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(kButtonIconEdge, kButtonIconEdge));
        QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
        QCOMPARE(image.pixelColor(20, 2).alpha(), 0); // above the band of 40 x 13
    }
};

QTEST_GUILESS_MAIN(TestButtonIconPlugins)
#include "tst_buttoniconplugins.moc"
