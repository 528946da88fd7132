#include "previews/buttonicon.h"

#include "previews/pngencoder.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace corvane {

namespace {

// The format that a file's first bytes name, for the formats the scan lists.
QByteArray formatOfContent(const QString& source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(12);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.startsWith("BM"))
        return "bmp";
    if (head.startsWith("RIFF") && head.size() == 12 && head.endsWith("WEBP"))
        return "webp";
    if (head.startsWith(QByteArrayView("\0\0\1\0", 4)))
        return "ico";
    return {};
}

// Read by the reader of the format its bytes name: a reader left to detect
// the format first loads every image plugin with its libraries (about 2 MiB
// of a run) whenever the file is of a format Qt reads itself, PNG and BMP
// among them. A file whose bytes name no format, or that its format's reader
// cannot decode, is left to that detection.
QImage readSource(const QString& source, QString& error)
{
    if (const QByteArray format = formatOfContent(source); !format.isEmpty()) {
        QImageReader reader(source, format);
        reader.setAutoDetectImageFormat(false);
        reader.setAutoTransform(true);
        if (QImage image = reader.read(); !image.isNull())
            return image;
    }
    QImageReader reader(source);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        error = reader.errorString();
    return image;
}

} // namespace

ButtonIconResult WriteButtonIcon(const QString& source, const QString& target)
{
    QString error;
    const QImage image = readSource(source, error);
    if (image.isNull()) {
        return {false, IoResult::failure(QStringLiteral("Cannot use %1 as the button icon: %2")
                                             .arg(DisplayPath(source), error))};
    }
    const QImage scaled = image.scaled(kButtonIconEdge, kButtonIconEdge, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    QImage icon(kButtonIconEdge, kButtonIconEdge, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.drawImage((kButtonIconEdge - scaled.width()) / 2,
                          (kButtonIconEdge - scaled.height()) / 2, scaled);
    }
    const auto failed = [&target](const QString& cause) {
        return ButtonIconResult{
            true, IoResult::failure(
                      QStringLiteral("Cannot write %1: %2").arg(DisplayPath(target), cause))};
    };
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(EncodePng(icon)) < 0) {
        file.cancelWriting();
        return failed(file.errorString());
    }
    if (!file.commit())
        return failed(file.errorString());
    return {true, IoResult::success()};
}

} // namespace corvane
