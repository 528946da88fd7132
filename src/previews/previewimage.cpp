#include "previews/previewimage.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

// Formats whose images are drawn rather than photographed: JPEG would blur
// their edges and lose their transparency.
bool keepsSharpEdges(const QByteArray& format)
{
    return format == "png" || format == "gif" || format == "bmp" || format == "ico" ||
           format == "cur";
}

// Fits source into edge x edge, aspect kept; rounded rather than cut off, so
// that an 81 x 10 image gives 80 x 10.
QSize fittedSize(QSize source, int edge)
{
    const auto shorter = [edge](int side, int longer) {
        return std::max(1, int(std::lround(double(side) * edge / longer)));
    };
    if (source.width() >= source.height())
        return {edge, shorter(source.height(), source.width())};
    return {shorter(source.width(), source.height()), edge};
}

bool longerThan(QSize size, int edge)
{
    return size.width() > edge || size.height() > edge;
}

IoResult writeImage(const QImage& image, const QString& target, bool png)
{
    // A link in the preview's place is replaced, never written through.
    const QFileInfo existing(target);
    if ((existing.isSymLink() || existing.isJunction()) && !QFile::remove(target))
        return IoResult::failure(
            QStringLiteral("Cannot replace the link %1").arg(DisplayPath(target)));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(target), file.errorString()));
    QImageWriter writer(&file, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (!png) {
        writer.setQuality(85);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(image)) {
        file.cancelWriting();
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(target), writer.errorString()));
    }
    if (!file.commit())
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(target), file.errorString()));
    return IoResult::success();
}

} // namespace

namespace {

// The sizes that PNG, GIF and BMP state in their first bytes. Reading them
// directly spares the image reader's set-up, which costs more than the read
// itself and, across threads, waits on the plugin registry's lock.
ImageHeader sniffHeader(QByteArrayView head)
{
    const auto* p = reinterpret_cast<const uchar*>(head.data());
    const qsizetype n = head.size();
    // These formats are shown as stored.
    const auto unturned = [](QSize size) { return ImageHeader{true, size, size}; };
    if (n >= 26 && head.startsWith("\x89PNG\r\n\x1a\n") && head.sliced(12, 4) == "IHDR") {
        // Qt's PNG reader scales while it reads only 8-bit colour; grey and
        // palette images are decoded whole, at a byte a pixel up to 8 bits.
        const int depth = p[24];
        const int colour = p[25];
        const bool narrow = (colour == 0 || colour == 3) && depth <= 8;
        const QSize size(int(qFromBigEndian<quint32>(p + 16)),
                         int(qFromBigEndian<quint32>(p + 20)));
        return {.readable = true,
                .size = size,
                .shown = size,
                .decodesScaled = (colour == 2 || colour == 6) && depth == 8,
                .decodedBytesPerPixel = narrow        ? 1
                                        : depth == 16 ? 8
                                                      : 4};
    }
    if (n >= 10 && (head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return unturned(
            QSize(int(qFromLittleEndian<quint16>(p + 6)), int(qFromLittleEndian<quint16>(p + 8))));
    if (n >= 26 && head.startsWith("BM") && qFromLittleEndian<quint32>(p + 14) >= 40) {
        // The height is negative for rows stored top-down; the most negative
        // one has no positive counterpart, and the image reader may judge it.
        const auto height = qFromLittleEndian<qint32>(p + 22);
        if (height == std::numeric_limits<qint32>::min())
            return {};
        return unturned(QSize(qFromLittleEndian<qint32>(p + 18), height < 0 ? -height : height));
    }
    return {};
}

// A photo stored on its side (EXIF orientation 5 to 8) is shown turned by
// a quarter: its width and height trade places.
QSize shownSize(QImageReader& reader, QSize stored)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
               ? stored.transposed()
               : stored;
}

} // namespace

ImageHeader ReadImageHeader(const QString& path, QByteArrayView head)
{
    const ImageHeader sniffed = sniffHeader(head.first(qMin(head.size(), kImageHeadBytes)));
    if (sniffed.readable && sniffed.size.isValid())
        return sniffed;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid()) {
        // The JPEG decoder reads at an eighth of the size where that is enough.
        return {.readable = true,
                .size = size,
                .shown = shownSize(reader, size),
                .decodesScaled = head.startsWith("\xff\xd8\xff")};
    }
    return {};
}

qint64 PreviewDecodeBytes(const ImageHeader& header)
{
    // What an image whose size is not known may take: Qt's own limit.
    constexpr qint64 kUnknown = qint64(128) << 20;
    constexpr qint64 kScaledRead = qint64(1) << 20;
    if (!header.readable)
        return kUnknown;
    const qint64 pixels = qint64(header.size.width()) * header.size.height();
    if (header.decodesScaled)
        return std::max(kScaledRead, pixels * 4 / 64);
    return pixels * header.decodedBytesPerPixel;
}

namespace {

// A file whose reads fail once a stop is asked for: a decoder in the middle
// of a large image gives up at its next read instead of decoding it to the end.
class StoppableFile final : public QFile
{
public:
    StoppableFile(const QString& path, const StopRequest& stop) : QFile(path), m_stop(stop) {}

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_stop.requested()) {
            setErrorString(QStringLiteral("stopped"));
            return -1;
        }
        return QFile::readData(data, maxSize);
    }

private:
    const StopRequest& m_stop;
};

// The edge of the larger of the previews that an image of this size needs.
int previewEdgeFor(QSize size)
{
    return longerThan(size, kMediaPreviewEdge) ? kMediaPreviewEdge : kPreviewEdge;
}

// A decoded image brought down to four times the larger of its previews, by
// dropping pixels, which keeps its own format (a byte a pixel for grey and
// palette images), rather than widening all of it to four bytes a pixel for
// the smooth scaling that makes the previews.
QImage shrunk(QImage image)
{
    const int edge = 4 * previewEdgeFor(image.size());
    if (longerThan(image.size(), edge))
        image = image.scaled(fittedSize(image.size(), edge), Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
    return image;
}

} // namespace

PreviewResult WritePreviewImage(const QString& source, const ImageHeader& header,
                                const QString& targetBase,
                                const std::function<IoResult()>& prepareTarget,
                                const StopRequest& stop)
{
    StoppableFile file(source, stop);
    if (!file.open(QIODevice::ReadOnly))
        return {.kind = PreviewKind::Undecodable, .shown = {}};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    // Asked before reading: the answer is that of the file's own format.
    bool png = keepsSharpEdges(reader.format());
    const QSize stored = reader.size();
    QSize shown;
    QImage image;
    if (stored.isValid() && header.decodesScaled) {
        shown = shownSize(reader, stored);
        // The decoder reads at a fraction of the size: once, at the larger of
        // the two previews the source needs.
        reader.setScaledSize(fittedSize(stored, previewEdgeFor(stored)));
        image = reader.read();
    } else {
        // Decoded whole: some formats tell their size only once decoded, and
        // the decoders of others cannot read at a fraction of the size.
        image = reader.read();
        if (!image.isNull() && FitsPreview(image.size()))
            return {.kind = PreviewKind::Fits, .shown = image.size()};
        shown = image.size();
        if (!image.isNull())
            image = shrunk(std::move(image));
    }
    if (stop.requested())
        return {.shown = {}, .stopped = true};
    if (image.isNull())
        return {.kind = PreviewKind::Undecodable, .shown = {}};
    png = png || image.hasAlphaChannel();
    if (!png)
        image = image.convertToFormat(QImage::Format_RGB32);

    const PreviewKind kind = png ? PreviewKind::PngPreview : PreviewKind::JpegPreview;
    const auto failed = [kind](const IoResult& written) {
        return PreviewResult{.kind = kind, .written = written, .shown = {}};
    };
    if (IoResult prepared = prepareTarget(); !prepared.ok())
        return failed(prepared);
    if (HasMediaPreview(kind, shown)) {
        const QImage media = longerThan(image.size(), kMediaPreviewEdge)
                                 ? image.scaled(fittedSize(image.size(), kMediaPreviewEdge),
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 : image;
        if (IoResult written = writeImage(media, targetBase + MediaPreviewSuffix(kind), png);
            !written.ok())
            return failed(written);
    }
    const QImage small = longerThan(image.size(), kPreviewEdge)
                             ? image.scaled(fittedSize(image.size(), kPreviewEdge),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             : image;
    if (IoResult written = writeImage(small, targetBase + PreviewSuffix(kind), png); !written.ok())
        return failed(written);
    return {.kind = kind, .shown = shown};
}

} // namespace corvane
