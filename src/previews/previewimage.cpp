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
    if (n >= 24 && head.startsWith("\x89PNG\r\n\x1a\n") && head.sliced(12, 4) == "IHDR")
        return unturned(
            QSize(int(qFromBigEndian<quint32>(p + 16)), int(qFromBigEndian<quint32>(p + 20))));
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
    if (size.isValid())
        return {true, size, shownSize(reader, size)};
    return {};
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

} // namespace

PreviewResult WritePreviewImage(const QString& source, const QString& targetBase,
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
    if (stored.isValid()) {
        shown = shownSize(reader, stored);
        // The JPEG decoder uses this to decode at a fraction of the size:
        // once, at the larger of the two previews the source needs.
        reader.setScaledSize(fittedSize(
            stored, longerThan(stored, kMediaPreviewEdge) ? kMediaPreviewEdge : kPreviewEdge));
        image = reader.read();
    } else {
        // Some formats tell their size only once decoded.
        image = reader.read();
        if (!image.isNull() && FitsPreview(image.size()))
            return {.kind = PreviewKind::Fits, .shown = image.size()};
        shown = image.size();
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
