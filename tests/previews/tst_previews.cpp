#include "previews/buttonicon.h"
#include "previews/pngencoder.h"
#include "previews/previewimage.h"
#include "previews/previewmanifest.h"
#include "previews/previews.h"
#include "scan/fileattributes.h"
#include "scan/folderlisting.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot encode a %s fixture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// An animated GIF of two frames, the first red, the second blue. Qt writes no
// GIF, so the file is put together here: every code is a literal, and a clear
// code after each pair keeps the code width at three bits.
QByteArray twoFrameGif(int width, int height)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif += char(value & 0xff);
        gif += char((value >> 8) & 0xff);
    };
    word(width);
    word(height);
    gif += char(0x80); // a global colour table of two entries
    gif += char(0);
    gif += char(0);
    gif += QByteArray::fromHex("ff00000000ff"); // red, blue
    gif += QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000");
    for (int colour = 0; colour < 2; ++colour) {
        gif += QByteArray::fromHex("21f9040014000000"); // 0.2 s per frame
        gif += char(0x2c);
        word(0);
        word(0);
        word(width);
        word(height);
        gif += char(0);
        gif += char(2); // the smallest code size: clear is 4, end is 5

        QByteArray data;
        quint32 bits = 0;
        int used = 0;
        const auto putCode = [&](quint32 code) {
            bits |= code << used;
            used += 3;
            while (used >= 8) {
                data += char(bits & 0xff);
                bits >>= 8;
                used -= 8;
            }
        };
        for (int pixel = 0; pixel < width * height; ++pixel) {
            if (pixel % 2 == 0)
                putCode(4);
            putCode(quint32(colour));
        }
        putCode(5);
        if (used > 0)
            data += char(bits & 0xff);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif += char(block.size());
            gif += block;
        }
        gif += char(0);
    }
    gif += char(0x3b);
    return gif;
}

QList<ImageGroup> groupsOf(const PreviewPlace& place)
{
    QList<ImageGroup> groups;
    for (const QString& name : ListWorkFolder(place.workFolder, place.folderName).groups)
        groups.append({name, ListGroupFiles(place.workFolder + u'/' + name).names});
    return groups;
}

// A work folder, and the folder beside it where Corvane keeps its records.
struct Work
{
    QTemporaryDir dir;
    QTemporaryDir records;
    QString path() const { return dir.path(); }
    QString manifest() const { return records.path() + u"/plugin_1.previews"_s; }
    void put(const QString& relative, const QByteArray& bytes) const
    {
        test::writeFile(dir.path() + u'/' + relative, bytes);
    }
    PreviewPlace place() const { return FindPreviewFolder(path(), manifest()); }
    QStringList groupNames() const { return ListWorkFolder(path(), place().folderName).groups; }
    // What a generation does: find the previews folder, list the groups
    // beside it, make their previews.
    PreviewSet make() const
    {
        const PreviewPlace found = place();
        return MakePreviews(found, groupsOf(found));
    }
};

QDateTime modified(const QString& path)
{
    return QFileInfo(path).lastModified();
}

// The record that earlier versions kept inside the previews folder, which an
// image pack can carry: per group its name and, per file, its name, size,
// modification time in milliseconds and what became of it.
struct PackedRecord
{
    QString group;
    QString file;
    qint64 size;
    qint64 modified;
    quint16 kind;
};

QByteArray earlierVersionsRecord(const QList<PackedRecord>& records)
{
    QByteArray out;
    const auto number = [&out](auto value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const auto text = [&](const QString& value) {
        number(quint32(value.size()));
        out.append(reinterpret_cast<const char*>(value.utf16()), 2 * value.size());
    };
    number(quint32(0x43565033));
    number(quint32(records.size()));
    for (const PackedRecord& record : records) {
        text(record.group);
        number(quint32(1));
        text(record.file);
        number(record.size);
        number(record.modified);
        number(record.kind);
    }
    return out;
}

QColor centreOf(const QString& path)
{
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

bool isReddish(const QColor& colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

} // namespace

class TestPreviews : public QObject
{
    Q_OBJECT

private slots:
    void whichImagesGetOne_data();
    void whichImagesGetOne();
    void animatedGifGivesItsFirstFrame();
    void undecodableSourcesShowThemselves();
    void contentOfAnotherFormatIsRefused();
    void smallImagesLeaveNoPreviewFolder();
    void smallImagesAreOnRecord();
    void unchangedSourcesAreReused();
    void replacedSourceGetsAFreshPreview_data();
    void replacedSourceGetsAFreshPreview();
    void damagedManifestOnlyCostsTheWork();
    void previewFolderNeverTakesAUserName();
    void packCannotSupplyTheRecords_data();
    void packCannotSupplyTheRecords();
    void nothingIsWrittenThroughALink_data();
    void nothingIsWrittenThroughALink();
    void foldersOfTheUserAreGroups();
    void previewFolderIsKnownWithoutItsRecords();
    void whatOthersPutInThePreviewFolderStays();
    void largeImagesGetPreviews_data();
    void largeImagesGetPreviews();
    void imagesBeyondTheDecodeBudget();
    void longNamesGetPreviewsUnderAShortName();
    void stopRequestEndsTheRun();
    void stopRequestEndsADecoding();
    void previewFolderIsNeverAGroup();
    void imagesAreSizedAsShown();
    void buttonIconIsTheImageScaledToFit();
    void encodedPngDecodesToTheSamePixels_data();
    void encodedPngDecodesToTheSamePixels();
    void folderThatCannotBeMadeFails();
};

void TestPreviews::whichImagesGetOne_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("preview"); // suffix of the preview, or empty: none
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("media"); // the Media tab's preview, or invalid: none

    const QImage alpha = filled(300, 150, QColor(0, 128, 0, 100), QImage::Format_ARGB32);
    const QSize none;
    QTest::newRow("80 x 80 PNG") << u"it's a picture.png"_s
                                 << encoded(filled(80, 80, Qt::red), "png") << QString() << QSize()
                                 << none;
    QTest::newRow("81 wide PNG") << u"it's a picture.png"_s
                                 << encoded(filled(81, 10, Qt::red), "png") << u".png"_s
                                 << QSize(80, 10) << none;
    QTest::newRow("81 high JPEG") << u"it's a picture.jpg"_s
                                  << encoded(filled(20, 81, Qt::red), "jpeg") << u".jpg"_s
                                  << QSize(20, 80) << none;
    QTest::newRow("240 wide JPEG, no Media tab preview")
        << u"it's a picture.jpg"_s << encoded(filled(240, 100, Qt::red), "jpeg") << u".jpg"_s
        << QSize(80, 33) << none;
    QTest::newRow("photo") << u"it's a picture.jpeg"_s
                           << encoded(filled(1200, 800, Qt::blue), "jpeg") << u".jpg"_s
                           << QSize(80, 53) << QSize(240, 160);
    QTest::newRow("transparent PNG") << u"it's a picture.png"_s << encoded(alpha, "png")
                                     << u".png"_s << QSize(80, 40) << QSize(240, 120);
    QTest::newRow("BMP") << u"it's a picture.bmp"_s << encoded(filled(90, 300, Qt::gray), "bmp")
                         << u".png"_s << QSize(24, 80) << QSize(72, 240);
    QTest::newRow("ICO") << u"it's a picture.ico"_s << encoded(filled(128, 128, Qt::yellow), "ico")
                         << u".png"_s << QSize(80, 80) << none;
    QTest::newRow("WebP photo") << u"it's a picture.webp"_s
                                << encoded(filled(400, 200, Qt::cyan), "webp") << u".jpg"_s
                                << QSize(80, 40) << QSize(240, 120);
    QTest::newRow("WebP with alpha") << u"it's a picture.webp"_s << encoded(alpha, "webp")
                                     << u".png"_s << QSize(80, 40) << QSize(240, 120);
    QTest::newRow("one pixel high")
        << u"it's a picture.PNG"_s << encoded(filled(1000, 1, Qt::red), "png") << u".png"_s
        << QSize(80, 1) << QSize(240, 1);
}

void TestPreviews::whichImagesGetOne()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, preview);
    QFETCH(QSize, size);
    QFETCH(QSize, media);

    Work work;
    work.put(u"Buy Now/"_s + name, bytes);
    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QVERIFY(set.undecodable.isEmpty());

    if (preview.isEmpty()) {
        QCOMPARE(set.previews.at(0).at(0), QString());
        QVERIFY(set.files.isEmpty());
        return;
    }
    const QString expected = u"corvane-previews/Buy Now/"_s + name + preview;
    QCOMPARE(set.previews.at(0).at(0), expected);
    QImageReader reader(work.path() + u'/' + expected);
    QCOMPARE(reader.format(), preview == u".png"_s ? "png"_ba : "jpeg"_ba);
    QCOMPARE(reader.size(), size);
    if (!media.isValid()) {
        QCOMPARE(set.mediaPreviews.at(0).value(0), QString());
        QCOMPARE(set.files, QStringList{expected});
    } else {
        // The Media tab's preview is of the same type as the small one.
        const QString larger = u"corvane-previews/Buy Now/"_s + name + u".240"_s + preview;
        QCOMPARE(set.mediaPreviews.at(0).at(0), larger);
        QCOMPARE(set.files, (QStringList{expected, larger}));
        QImageReader mediaReader(work.path() + u'/' + larger);
        QCOMPARE(mediaReader.format(), reader.format());
        QCOMPARE(mediaReader.size(), media);
    }
    // The source itself is never touched.
    QCOMPARE(test::readFile(work.path() + u"/Buy Now/"_s + name), bytes);
}

void TestPreviews::animatedGifGivesItsFirstFrame()
{
    Work work;
    work.put(u"G/anim.gif"_s, twoFrameGif(120, 60));
    QImageReader source(work.path() + u"/G/anim.gif"_s);
    QCOMPARE(source.imageCount(), 2);

    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(set.previews.at(0).at(0), u"corvane-previews/G/anim.gif.png"_s);
    const QImage preview(work.path() + u"/corvane-previews/G/anim.gif.png"_s);
    QCOMPARE(preview.size(), QSize(80, 40));
    QCOMPARE(preview.pixelColor(40, 20), QColor(Qt::red));
}

void TestPreviews::undecodableSourcesShowThemselves()
{
    Work work;
    // A header that promises a large image whose data is missing, a bitmap
    // whose height is the most negative number, a file that is a JPEG by its
    // first bytes only, and a good photo beside them.
    QByteArray truncated = encoded(filled(500, 500, Qt::red), "png");
    truncated.truncate(60);
    work.put(u"G/a-broken.png"_s, truncated);
    QByteArray tallest = encoded(filled(200, 200, Qt::red), "bmp");
    tallest.replace(22, 4, QByteArray::fromHex("00000080"));
    work.put(u"G/a-tallest.bmp"_s, tallest);
    work.put(u"G/b-notes.jpg"_s, "\xff\xd8\xff and then notes");
    work.put(u"G/c-photo.jpg"_s, encoded(filled(200, 200, Qt::red), "jpeg"));

    for (int run = 0; run < 2; ++run) { // the second run answers from what the first found
        const PreviewSet set = work.make();
        QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
        QCOMPARE(set.undecodable,
                 (QStringList{u"G/a-broken.png"_s, u"G/a-tallest.bmp"_s, u"G/b-notes.jpg"_s}));
        QCOMPARE(set.previews.at(0), (QStringList{QString(), QString(), QString(),
                                                  u"corvane-previews/G/c-photo.jpg.jpg"_s}));
    }
}

void TestPreviews::contentOfAnotherFormatIsRefused()
{
    Work work;
    work.put(u"G/a-scan.png"_s, QByteArray("II*\0") + QByteArray(400, '\1'));
    work.put(u"G/b-photo.png"_s, encoded(filled(300, 300, Qt::red), "jpeg"));
    work.put(u"G/c-notes.gif"_s, "GIF is what it is not");
    work.put(u"G/d-fine.png"_s, encoded(filled(200, 200, Qt::red), "png"));

    for (int run = 0; run < 2; ++run) { // the second run answers from what the first found
        const PreviewSet set = work.make();
        QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
        QCOMPARE(set.refusals.size(), 3);
        QStringList reasons;
        for (qsizetype i = 0; i < set.refusals.size(); ++i) {
            QCOMPARE(set.refusals.at(i).group, 0);
            QCOMPARE(set.refusals.at(i).file, i);
            reasons.append(set.refusals.at(i).reason);
        }
        QVERIFY2(reasons.at(0).startsWith(u"its content is TIFF, not PNG"_s),
                 qPrintable(reasons.at(0)));
        QVERIFY2(reasons.at(1).startsWith(u"its content is JPEG, not PNG"_s),
                 qPrintable(reasons.at(1)));
        QVERIFY2(reasons.at(2).startsWith(u"its content is no GIF image"_s),
                 qPrintable(reasons.at(2)));
        QCOMPARE(set.files, QStringList{u"corvane-previews/G/d-fine.png.png"_s});
        QVERIFY(set.undecodable.isEmpty());
    }
}

void TestPreviews::smallImagesLeaveNoPreviewFolder()
{
    Work work;
    work.put(u"G/small.png"_s, encoded(filled(32, 32, Qt::red), "png"));
    work.put(u"G/broken.png"_s, "x");
    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QVERIFY(set.files.isEmpty());
    QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"G"_s});
}

// The next run over a library of small images compares stamps with the
// record and still sees every change: a source that grew past a preview's
// edge, one whose content became another format, a group folder that takes
// the previews folder's name.
void TestPreviews::smallImagesAreOnRecord()
{
    Work work;
    work.put(u"G/grows.png"_s, encoded(filled(32, 32, Qt::red), "png"));
    work.put(u"G/turns.png"_s, encoded(filled(32, 20, Qt::red), "png"));
    work.put(u"G/stays.png"_s, encoded(filled(20, 30, Qt::red), "png"));
    const PreviewSet first = work.make();
    QVERIFY2(first.result.ok(), qPrintable(first.result.message()));
    QVERIFY(QFileInfo(work.manifest()).isFile());
    QVERIFY(work.place().onRecord);
    QCOMPARE(first.sizes, (QList<QList<QSize>>{{QSize(32, 32), QSize(20, 30), QSize(32, 20)}}));

    const PreviewSet unchanged = work.make();
    QCOMPARE(unchanged.sizes, first.sizes);
    QVERIFY(unchanged.files.isEmpty());
    QVERIFY(unchanged.refusals.isEmpty());

    work.put(u"G/grows.png"_s, encoded(filled(400, 400, Qt::red), "png"));
    work.put(u"G/turns.png"_s, encoded(filled(32, 20, Qt::red), "jpeg"));
    const PreviewSet changed = work.make();
    QVERIFY2(changed.result.ok(), qPrintable(changed.result.message()));
    QCOMPARE(changed.files, (QStringList{u"corvane-previews/G/grows.png.png"_s,
                                         u"corvane-previews/G/grows.png.240.png"_s}));
    QCOMPARE(changed.refusals.size(), 1);
    QCOMPARE(changed.refusals.first().file, 2);

    // A user's folder of that name is a group, never taken for the record's.
    Work other;
    other.put(u"G/a.png"_s, encoded(filled(32, 32, Qt::red), "png"));
    QVERIFY(other.make().result.ok());
    other.put(u"corvane-previews/b.png"_s, encoded(filled(32, 32, Qt::red), "png"));
    QVERIFY(!other.place().onRecord);
    QCOMPARE(other.groupNames(), (QStringList{u"corvane-previews"_s, u"G"_s}));
    QVERIFY(other.make().result.ok());
}

void TestPreviews::unchangedSourcesAreReused()
{
    Work work;
    work.put(u"G/kept.jpg"_s, encoded(filled(400, 400, Qt::red), "jpeg"));
    work.put(u"G/changed.png"_s, encoded(filled(400, 400, Qt::red), "png"));
    work.put(u"G/removed.png"_s, encoded(filled(400, 400, Qt::red), "png"));
    work.put(u"Gone/x.png"_s, encoded(filled(400, 400, Qt::red), "png"));
    const QString previews = work.path() + u"/corvane-previews"_s;

    PreviewSet first = work.make();
    QVERIFY2(first.result.ok(), qPrintable(first.result.message()));
    QCOMPARE(first.files.size(), 8); // a small preview and a Media tab one each
    const QDateTime keptAt = modified(previews + u"/G/kept.jpg.jpg"_s);
    const QDateTime changedAt = modified(previews + u"/G/changed.png.png"_s);

    // Coarse file times must not hide the change below.
    QTest::qWait(1100);
    work.put(u"G/changed.png"_s, encoded(filled(100, 400, Qt::blue), "png"));
    QVERIFY(QFile::remove(work.path() + u"/G/removed.png"_s));
    QVERIFY(QDir(work.path() + u"/Gone"_s).removeRecursively());

    const PreviewSet second = work.make();
    QVERIFY2(second.result.ok(), qPrintable(second.result.message()));
    QCOMPARE(second.files, (QStringList{u"corvane-previews/G/changed.png.png"_s,
                                        u"corvane-previews/G/changed.png.240.png"_s,
                                        u"corvane-previews/G/kept.jpg.jpg"_s,
                                        u"corvane-previews/G/kept.jpg.240.jpg"_s}));
    QCOMPARE(modified(previews + u"/G/kept.jpg.jpg"_s), keptAt);
    QVERIFY(modified(previews + u"/G/changed.png.png"_s) > changedAt);
    QCOMPARE(QImage(previews + u"/G/changed.png.png"_s).size(), QSize(20, 80));
    QCOMPARE(QImage(previews + u"/G/changed.png.240.png"_s).size(), QSize(60, 240));
    // Previews of sources that are gone go with them.
    QVERIFY(!QFileInfo::exists(previews + u"/G/removed.png.png"_s));
    QVERIFY(!QFileInfo::exists(previews + u"/G/removed.png.240.png"_s));
    QVERIFY(!QFileInfo::exists(previews + u"/Gone"_s));

    // A preview deleted by hand is made again, though its source is unchanged.
    QVERIFY(QFile::remove(previews + u"/G/kept.jpg.jpg"_s));
    const PreviewSet third = work.make();
    QCOMPARE(third.files, second.files);
    QVERIFY(QFileInfo::exists(previews + u"/G/kept.jpg.jpg"_s));
}

void TestPreviews::replacedSourceGetsAFreshPreview_data()
{
    QTest::addColumn<bool>("renamedOver");
    QTest::newRow("written over") << false;
    QTest::newRow("renamed over") << true;
}

// A copy that keeps the file time (cp -p, an unpacked archive, a restored
// backup) can put another image of the same size in the place of one.
void TestPreviews::replacedSourceGetsAFreshPreview()
{
    QFETCH(bool, renamedOver);
    Work work;
    const QString source = work.path() + u"/G/badge.bmp"_s;
    work.put(u"G/badge.bmp"_s, encoded(filled(300, 300, Qt::red), "bmp"));
    QVERIFY(work.make().result.ok());
    const QString preview = work.path() + u"/corvane-previews/G/badge.bmp.png"_s;
    QCOMPARE(QImage(preview).pixelColor(40, 40), QColor(Qt::red));

    const QDateTime time = modified(source);
    const QByteArray blue = encoded(filled(300, 300, Qt::blue), "bmp");
    QCOMPARE(blue.size(), test::readFile(source).size());
    QTest::qWait(50); // past a tick of the file system's coarse clock
    const QString written = renamedOver ? work.path() + u"/blue.bmp"_s : source;
    test::writeFile(written, blue);
    {
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    if (renamedOver) {
#ifdef Q_OS_WIN
        // Windows' rename() keeps a file that is there; MoveFileEx replaces it.
        QVERIFY(MoveFileExW(QDir::toNativeSeparators(written).toStdWString().c_str(),
                            QDir::toNativeSeparators(source).toStdWString().c_str(),
                            MOVEFILE_REPLACE_EXISTING));
#else
        QVERIFY(std::rename(QFile::encodeName(written).constData(),
                            QFile::encodeName(source).constData()) == 0);
#endif
    }
    QCOMPARE(modified(source), time);

    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(QImage(preview).pixelColor(40, 40), QColor(Qt::blue));
}

void TestPreviews::damagedManifestOnlyCostsTheWork()
{
    Work work;
    work.put(u"G/a.jpg"_s, encoded(filled(400, 400, Qt::red), "jpeg"));
    work.put(u"G/b.png"_s, encoded(filled(20, 20, Qt::red), "png"));
    const QString manifest = work.manifest();
    const QString preview = work.path() + u"/corvane-previews/G/a.jpg.jpg"_s;
    QVERIFY(work.make().result.ok());
    const QByteArray good = test::readFile(manifest);

    for (const QByteArray& damaged :
         {QByteArray(), good.left(good.size() - 3), QByteArray(good + "x"),
          QByteArray("CVP7 and then nonsense")}) {
        test::writeFile(manifest, damaged);
        const PreviewSet set = work.make();
        QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
        QCOMPARE(set.files, (QStringList{u"corvane-previews/G/a.jpg.jpg"_s,
                                         u"corvane-previews/G/a.jpg.240.jpg"_s}));
        QVERIFY(set.foreign.isEmpty());
        // The manifest is whole again: the next run keeps the preview.
        const QDateTime madeAt = modified(preview);
        QCOMPARE(work.make().files, set.files);
        QCOMPARE(modified(preview), madeAt);
    }
}

void TestPreviews::previewFolderNeverTakesAUserName()
{
    Work work;
    const QByteArray photo = encoded(filled(300, 300, Qt::red), "jpeg");
    work.put(u"corvane-previews/mine.jpg"_s, photo);
    work.put(u"corvane-previews-2"_s, "a file, not a folder");

    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(set.files, (QStringList{u"corvane-previews-3/corvane-previews/mine.jpg.jpg"_s,
                                     u"corvane-previews-3/corvane-previews/mine.jpg.240.jpg"_s}));
    QCOMPARE(work.groupNames(), QStringList{u"corvane-previews"_s});
    QCOMPARE(QDir(work.path() + u"/corvane-previews"_s)
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"mine.jpg"_s});
    QCOMPARE(test::readFile(work.path() + u"/corvane-previews-2"_s), "a file, not a folder"_ba);

    // The next run finds its own folder again, also once the names before
    // it are free.
    const QString preview = work.path() + u'/' + set.files.first();
    const QDateTime madeAt = modified(preview);
    QVERIFY(QFile::remove(work.path() + u"/corvane-previews-2"_s));
    const PreviewSet again = work.make();
    QCOMPARE(again.files, set.files);
    QCOMPARE(modified(preview), madeAt);
}

void TestPreviews::packCannotSupplyTheRecords_data()
{
    QTest::addColumn<QString>("forged");
    QTest::newRow("in the folder, earlier versions' format") << u"earlier"_s;
    QTest::newRow("in the folder, this version's format") << u"current"_s;
    QTest::newRow("records that name paths outside") << u"records"_s;
}

// An image pack that holds a previews folder of its own, with a record that
// claims a preview of another picture for a photo and one for a file outside
// the work folder.
void TestPreviews::packCannotSupplyTheRecords()
{
    QFETCH(QString, forged);
    Work work;
    QTemporaryDir outside;
    const QString victim = outside.filePath(u"victim.png.png"_s);
    test::writeFile(victim, "precious");
    const QString escape = u"../../"_s + QFileInfo(outside.path()).fileName();
    work.put(u"G/photo.jpg"_s, encoded(filled(200, 200, Qt::red), "jpeg"));
    const QString planted = work.path() + u"/corvane-previews/G/photo.jpg.jpg"_s;
    work.put(u"corvane-previews/G/photo.jpg.jpg"_s, encoded(filled(80, 80, Qt::green), "jpeg"));
    const QString source = work.path() + u"/G/photo.jpg"_s;
    const QString inFolder = work.path() + u"/corvane-previews/.corvane-previews"_s;

    if (forged == u"earlier") {
        const QFileInfo photo(source);
        test::writeFile(inFolder,
                        earlierVersionsRecord({{escape, u"victim.png"_s, 1, 1, 2},
                                               {u"G"_s, u"photo.jpg"_s, photo.size(),
                                                photo.lastModified().toMSecsSinceEpoch(), 3}}));
    } else {
        const QString group = u"G"_s;
        const QString other = escape;
        const QStringList photoFiles{u"photo.jpg"_s};
        const QStringList otherFiles{u"victim.png"_s};
        const QList<SourceRecord> records{
            {ReadFileStamp(victim), PreviewKind::PngPreview, QSize(100, 100)},
            {ReadFileStamp(source), PreviewKind::JpegPreview, QSize(200, 200)}};
        const QList<PreviewStamps> previews{{ReadFileStamp(victim), {}},
                                            {ReadFileStamp(planted), {}}};
        const FileIdentity folder =
            ReadFileIdentity(work.path() + u"/corvane-previews"_s, Links::DoNotFollow);
        const QString target = forged == u"records" ? work.manifest() : inFolder;
        QVERIFY(SavePreviewManifest(target, u"corvane-previews"_s, folder,
                                    {{&other, &otherFiles}, {&group, &photoFiles}}, records,
                                    [&previews](qsizetype i) { return previews.at(i); })
                    .ok());
    }

    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(test::readFile(victim), "precious"_ba);
    QCOMPARE(work.groupNames(), QStringList{u"G"_s});
    QCOMPARE(set.files, QStringList{u"corvane-previews/G/photo.jpg.jpg"_s});
    // The menu shows the photo, not the picture the pack put in its place.
    QVERIFY2(isReddish(centreOf(planted)), qPrintable(centreOf(planted).name()));
}

void TestPreviews::nothingIsWrittenThroughALink_data()
{
    QTest::addColumn<QString>("linked");
    QTest::newRow("a link in the place of a preview") << u"photo.jpg.jpg"_s;
    QTest::newRow("a link in the place of a Media tab preview") << u"photo.jpg.240.jpg"_s;
#ifndef Q_OS_WIN
    // A link to a folder; on Windows QFile::link makes a shortcut, an ordinary file.
    QTest::newRow("a link in the place of a group's folder") << QString();
#endif
}

// Unpacked over a work folder, a pack can put links into the previews folder
// that Corvane made.
void TestPreviews::nothingIsWrittenThroughALink()
{
    QFETCH(QString, linked);
    Work work;
    QTemporaryDir outside;
    const QString target = outside.filePath(linked.isEmpty() ? u"photo.jpg.jpg"_s : linked);
    test::writeFile(target, "precious");
    work.put(u"G/photo.jpg"_s, encoded(filled(300, 300, Qt::blue), "jpeg"));
    QVERIFY(work.make().result.ok());

    const QString folder = work.path() + u"/corvane-previews/G"_s;
    const QString preview = folder + u'/' + QFileInfo(target).fileName();
    if (linked.isEmpty()) {
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::link(outside.path(), folder));
    } else {
        QVERIFY(QFile::remove(preview));
        QVERIFY(QFile::link(target, preview));
    }
    // The photo changed too, so that its preview is written again.
    work.put(u"G/photo.jpg"_s, encoded(filled(300, 300, Qt::red), "jpeg"));

    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(test::readFile(target), "precious"_ba);
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(target).fileName()});
    QVERIFY(!QFileInfo(folder).isSymLink());
    QVERIFY(!QFileInfo(preview).isSymLink());
    QVERIFY(isReddish(centreOf(preview)));
}

void TestPreviews::foldersOfTheUserAreGroups()
{
    Work work;
    // What earlier versions took for the mark of their previews folder.
    work.put(u"Mine/.corvane-previews"_s, "");
    work.put(u"Mine/badge.png"_s, encoded(filled(200, 200, Qt::red), "png"));
    // Named like a previews folder, but holding images of its own.
    work.put(u"corvane-previews/photo.jpg"_s, encoded(filled(30, 30, Qt::red), "jpeg"));
    work.put(u"corvane-previews/Sub/x.png.png"_s, encoded(filled(30, 30, Qt::red), "png"));

    QCOMPARE(work.groupNames(), (QStringList{u"corvane-previews"_s, u"Mine"_s}));
    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(set.files, QStringList{u"corvane-previews-2/Mine/badge.png.png"_s});
    QCOMPARE(work.groupNames(), (QStringList{u"corvane-previews"_s, u"Mine"_s}));
}

// The ZIP of a plugin holds its previews folder without Corvane's records,
// and so does a work folder copied from another machine.
void TestPreviews::previewFolderIsKnownWithoutItsRecords()
{
    Work work;
    work.put(u"G/photo.jpg"_s, encoded(filled(300, 300, Qt::red), "jpeg"));
    work.put(u"G/small.png"_s, encoded(filled(30, 30, Qt::red), "png"));
    const PreviewSet first = work.make();
    QVERIFY2(first.result.ok(), qPrintable(first.result.message()));
    QVERIFY(QFile::remove(work.manifest()));
    QFile::remove(work.path() + u"/corvane-previews/.corvane-previews"_s);

    QCOMPARE(work.place().folderName, u"corvane-previews"_s);
    QCOMPARE(work.groupNames(), QStringList{u"G"_s});
    const PreviewSet again = work.make();
    QVERIFY2(again.result.ok(), qPrintable(again.result.message()));
    QCOMPARE(again.files, first.files);
    QVERIFY(again.foreign.isEmpty());
    QVERIFY(!QFileInfo::exists(work.path() + u"/corvane-previews-2"_s));
}

void TestPreviews::whatOthersPutInThePreviewFolderStays()
{
    Work work;
    work.put(u"G/photo.jpg"_s, encoded(filled(200, 200, Qt::red), "jpeg"));
    work.put(u"G/gone.jpg"_s, encoded(filled(200, 200, Qt::red), "jpeg"));
    QVERIFY(work.make().result.ok());
    const QString folder = work.path() + u"/corvane-previews"_s;
    const QByteArray other = encoded(filled(80, 80, Qt::green), "png");
    work.put(u"corvane-previews/evil.php"_s, "<?php");
    work.put(u"corvane-previews/G/other.png.png"_s, other);
    work.put(u"corvane-previews/Old/x.png.png"_s, other);
    QVERIFY(QFile::remove(work.path() + u"/G/gone.jpg"_s));

    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(set.files, QStringList{u"corvane-previews/G/photo.jpg.jpg"_s});
    QCOMPARE(set.foreign,
             (QStringList{u"corvane-previews/evil.php"_s, u"corvane-previews/G/other.png.png"_s,
                          u"corvane-previews/Old/x.png.png"_s}));
    // Corvane's own preview of the image that is gone goes; the rest stays.
    QVERIFY(!QFileInfo::exists(folder + u"/G/gone.jpg.jpg"_s));
    QCOMPARE(test::readFile(folder + u"/G/other.png.png"_s), other);
    QCOMPARE(test::readFile(folder + u"/Old/x.png.png"_s), other);
    QCOMPARE(test::readFile(folder + u"/evil.php"_s), "<?php"_ba);
}

void TestPreviews::largeImagesGetPreviews_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    // Neither decodes at a fraction of its size, and each takes more memory
    // decoded than Qt allows one image by itself.
    QTest::newRow("WebP photo of 6000 x 6000")
        << u"photo.webp"_s << encoded(filled(6000, 6000, Qt::cyan), "webp") << QSize(80, 80);
    QImage palette(8000, 8000, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    palette.fill(0);
    QTest::newRow("palette PNG of 8000 x 8000")
        << u"drawing.png"_s << encoded(palette, "png") << QSize(80, 80);
    QImage grey(6000, 6000, QImage::Format_Grayscale8);
    grey.fill(128);
    QTest::newRow("grey PNG of 6000 x 6000")
        << u"scan.png"_s << encoded(grey, "png") << QSize(80, 80);
}

void TestPreviews::largeImagesGetPreviews()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    Work work;
    work.put(u"G/"_s + file, bytes);
    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(set.undecodable, QStringList());
    QCOMPARE(set.tooLarge, QStringList());
    QCOMPARE(QImageReader(work.path() + u'/' + set.previews.at(0).at(0)).size(), size);
    QCOMPARE(QImageReader(work.path() + u'/' + set.mediaPreviews.at(0).at(0)).size(),
             QSize(240, 240));
}

void TestPreviews::imagesBeyondTheDecodeBudget()
{
    Work work;
    QImage grey(3000, 3000, QImage::Format_Grayscale8);
    grey.fill(100);
    work.put(u"G/a-scan.png"_s, encoded(grey, "png"));                           // 9 MB decoded
    work.put(u"G/b-photo.webp"_s, encoded(filled(2000, 2000, Qt::red), "webp")); // 16 MB
    // Decoded at an eighth, and row by row: they fit the budget.
    work.put(u"G/c-photo.jpg"_s, encoded(filled(4000, 3000, Qt::red), "jpeg"));
    work.put(u"G/d-colour.png"_s, encoded(filled(3000, 3000, Qt::red), "png"));

    for (int run = 0; run < 2; ++run) { // the second answers from the record
        const PreviewPlace place = work.place();
        const PreviewSet set =
            MakePreviews(place, groupsOf(place), StopRequest::never(), qint64(4) << 20);
        QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
        QCOMPARE(set.tooLarge, (QStringList{u"G/a-scan.png"_s, u"G/b-photo.webp"_s}));
        QCOMPARE(set.undecodable, QStringList());
        QCOMPARE(set.files, (QStringList{u"corvane-previews/G/c-photo.jpg.jpg"_s,
                                         u"corvane-previews/G/c-photo.jpg.240.jpg"_s,
                                         u"corvane-previews/G/d-colour.png.png"_s,
                                         u"corvane-previews/G/d-colour.png.240.png"_s}));
    }
}

// 252 bytes, the source's name fits a file name; with the preview's own
// extension it would not.
void TestPreviews::longNamesGetPreviewsUnderAShortName()
{
    Work work;
    // A name's length is counted in bytes on Linux and in UTF-16 units on Windows
    // (letters of one unit: Wine, which keeps names in UTF-8 on Linux, holds no
    // 252 "é" in a name).
#ifdef Q_OS_WIN
    const auto length = [](const QString& fileName) { return fileName.size(); };
    const QString name = QString(248, u'x') + u".jpg"_s;
#else
    const auto length = [](const QString& fileName) { return QFile::encodeName(fileName).size(); };
    const QString name = QString(124, u'é') + u".jpg"_s;
#endif
    QCOMPARE(length(name), 252);
    work.put(u"G/"_s + name, encoded(filled(300, 300, Qt::red), "jpeg"));
    work.put(u"G/"_s + name.chopped(4) + u".png"_s, encoded(filled(300, 300, Qt::blue), "png"));

    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    // A small preview and a Media tab one each, every one of its own name.
    QCOMPARE(set.files.size(), 4);
    QCOMPARE(QSet<QString>(set.files.cbegin(), set.files.cend()).size(), 4);
    for (const QString& file : set.files) {
        QVERIFY2(length(QFileInfo(file).fileName()) <= 255, qPrintable(file));
        QVERIFY2(QFileInfo::exists(work.path() + u'/' + file), qPrintable(file));
    }
    QVERIFY(isReddish(centreOf(work.path() + u'/' + set.previews.at(0).at(0))));

    // Known for previews without their record, and then kept as they are.
    QVERIFY(QFile::remove(work.manifest()));
    QCOMPARE(work.place().folderName, u"corvane-previews"_s);
    QCOMPARE(work.make().files, set.files);
    const QDateTime madeAt = modified(work.path() + u'/' + set.files.first());
    const PreviewSet again = work.make();
    QCOMPARE(again.files, set.files);
    QVERIFY(again.foreign.isEmpty());
    QCOMPARE(modified(work.path() + u'/' + set.files.first()), madeAt);
}

void TestPreviews::stopRequestEndsTheRun()
{
    Work work;
    const QByteArray photo = encoded(filled(200, 200, Qt::red), "jpeg");
    for (int i = 0; i < 10; ++i)
        work.put(u"G/a%1.jpg"_s.arg(i), photo);
    const PreviewSet first = work.make();
    QVERIFY2(first.result.ok(), qPrintable(first.result.message()));
    const QString kept = work.path() + u"/corvane-previews/G/a0.jpg.jpg"_s;
    const QDateTime madeAt = modified(kept);
    for (int i = 0; i < 40; ++i)
        work.put(u"G/b%1.jpg"_s.arg(i), photo);

    StopRequest stop;
    stop.request();
    const PreviewPlace place = work.place();
    const PreviewSet stopped = MakePreviews(place, groupsOf(place), stop);
    QVERIFY2(stopped.result.ok(), qPrintable(stopped.result.message()));
    QVERIFY(stopped.stopped);
    QVERIFY(!QFileInfo::exists(work.path() + u"/corvane-previews/G/b0.jpg.jpg"_s));

    // What the stopped run did not look at is looked at by the next one, and
    // what an earlier run made is still on record.
    const PreviewSet next = work.make();
    QVERIFY(!next.stopped);
    QCOMPARE(next.files.size(), 50);
    QCOMPARE(modified(kept), madeAt);
}

void TestPreviews::stopRequestEndsADecoding()
{
    Work work;
    work.put(u"G/photo.png"_s, encoded(filled(2000, 2000, Qt::red), "png"));
    StopRequest stop;
    stop.request();
    const PreviewResult result = WritePreviewImage(
        work.path() + u"/G/photo.png"_s,
        ReadImageHeader(work.path() + u"/G/photo.png"_s,
                        test::readFile(work.path() + u"/G/photo.png"_s)),
        work.path() + u"/preview"_s, [] { return IoResult::success(); }, stop);
    QVERIFY(result.stopped);
    QVERIFY(!QFileInfo::exists(work.path() + u"/preview.png"_s));
}

void TestPreviews::previewFolderIsNeverAGroup()
{
    Work work;
    work.put(u"A/photo.jpg"_s, encoded(filled(300, 300, Qt::red), "jpeg"));
    const PreviewSet set = work.make();
    QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
    QCOMPARE(work.groupNames(), QStringList{u"A"_s});
    QCOMPARE(groupsOf(work.place()).first().files, QStringList{u"photo.jpg"_s});
    // No path segment of a published preview is hidden.
    for (const QString& file : set.files) {
        for (const QString& segment : file.split(u'/'))
            QVERIFY2(!segment.startsWith(u'.'), qPrintable(file));
    }
}

void TestPreviews::folderThatCannotBeMadeFails()
{
    // The previews folder of an earlier run, where a file stands in the place
    // of one group's folder; every worker that needs it is told so.
    Work work;
    const QByteArray photo = encoded(filled(300, 300, Qt::red), "jpeg");
    work.put(u"H/x.jpg"_s, photo);
    QVERIFY(work.make().result.ok());
    work.put(u"corvane-previews/G"_s, "a file, not a folder");
    for (int i = 0; i < 24; ++i)
        work.put(u"G/%1.jpg"_s.arg(i), photo);

    const PreviewSet set = work.make();
    QVERIFY(!set.result.ok());
    QVERIFY2(set.result.message().contains(
                 u"Cannot create the folder "_s +
                 QDir::toNativeSeparators(work.path() + u"/corvane-previews/G"_s)),
             qPrintable(set.result.message()));
    QCOMPARE(test::readFile(work.path() + u"/corvane-previews/G"_s), "a file, not a folder"_ba);
}

// Every image's size as a browser shows it: small ones read from their
// header, large ones where their preview is made, a photo stored on its side
// turned, nothing for what cannot be read; the next run answers from what the
// last one found.
void TestPreviews::imagesAreSizedAsShown()
{
    Work work;
    work.put(u"G/a-small.png"_s, encoded(filled(32, 20, Qt::red), "png"));
    work.put(u"G/b-photo.jpg"_s, encoded(filled(1200, 800, Qt::blue), "jpeg"));
    QByteArray turned;
    {
        QBuffer buffer(&turned);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(filled(300, 100, Qt::green)));
    }
    work.put(u"G/c-turned.jpg"_s, turned);
    work.put(u"G/d-broken.png"_s, "x");
    work.put(u"G/e-small.webp"_s, encoded(filled(60, 30, Qt::cyan), "webp"));
    const QList<QSize> expected{QSize(32, 20), QSize(1200, 800), QSize(100, 300), QSize(),
                                QSize(60, 30)};

    for (int run = 0; run < 2; ++run) {
        const PreviewSet set = work.make();
        QVERIFY2(set.result.ok(), qPrintable(set.result.message()));
        QCOMPARE(set.sizes, QList<QList<QSize>>{expected});
    }
}

// The icon is the image scaled to fit the button, centred on transparency,
// turned as the browser shows it; what is no image is said.
void TestPreviews::buttonIconIsTheImageScaledToFit()
{
    Work work;
    work.put(u"wide.png"_s, encoded(filled(300, 100, Qt::red), "png"));
    QByteArray turned;
    {
        QBuffer buffer(&turned);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(filled(300, 100, Qt::blue)));
    }
    work.put(u"turned.jpg"_s, turned);
    work.put(u"notes.png"_s, "not an image");

    const QString icon = work.path() + u"/icon.png"_s;
    ButtonIconResult drawn = WriteButtonIcon(work.path() + u"/wide.png"_s, icon);
    QVERIFY2(drawn.decoded && drawn.result.ok(), qPrintable(drawn.result.message()));
    QImage image(icon);
    QCOMPARE(QImageReader(icon).format(), "png"_ba);
    QCOMPARE(image.size(), QSize(kButtonIconEdge, kButtonIconEdge));
    QCOMPARE(image.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(image.pixelColor(20, 2).alpha(), 0); // above the band of 40 x 13

    drawn = WriteButtonIcon(work.path() + u"/turned.jpg"_s, icon);
    QVERIFY2(drawn.decoded && drawn.result.ok(), qPrintable(drawn.result.message()));
    image = QImage(icon);
    QCOMPARE(image.pixelColor(2, 20).alpha(), 0); // beside the band of 13 x 40
    QVERIFY(image.pixelColor(20, 20).blue() > 200);

    drawn = WriteButtonIcon(work.path() + u"/notes.png"_s, icon);
    QVERIFY(!drawn.decoded);
    QVERIFY2(drawn.result.message().contains(u"notes.png"_s), qPrintable(drawn.result.message()));
}

void TestPreviews::encodedPngDecodesToTheSamePixels_data()
{
    QTest::addColumn<QImage>("image");
    // Every pixel different, in every channel, alpha included; odd widths
    // give rows that end off a word boundary.
    const auto pattern = [](int width, int height, QImage::Format format) {
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgba(x * 7 + y, y * 13 + x, (x ^ y) * 5, 255 - x * 3 - y));
        }
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(2835);
        return image.convertToFormat(format);
    };
    QTest::newRow("the icon's size, with transparency") << pattern(40, 40, QImage::Format_ARGB32);
    QTest::newRow("one pixel") << pattern(1, 1, QImage::Format_ARGB32);
    QTest::newRow("odd width, opaque") << pattern(3, 7, QImage::Format_RGB32);
    QTest::newRow("premultiplied") << pattern(33, 5, QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("wider than a deflate window")
        << pattern(9000, 2, QImage::Format_ARGB32); // rows of 36,000 bytes
}

// What EncodePng writes is a PNG that any reader takes, with the pixels and
// the resolution of the image it was given.
void TestPreviews::encodedPngDecodesToTheSamePixels()
{
    QFETCH(QImage, image);
    QByteArray png = EncodePng(image);
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    const QImage decoded = reader.read();
    QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(decoded.convertToFormat(QImage::Format_RGBA8888),
             image.convertToFormat(QImage::Format_RGBA8888));
    QCOMPARE(decoded.dotsPerMeterX(), image.dotsPerMeterX());
    QCOMPARE(decoded.dotsPerMeterY(), image.dotsPerMeterY());
}

QTEST_GUILESS_MAIN(TestPreviews)
#include "tst_previews.moc"
