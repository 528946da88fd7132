#include "previews/buttonicon.h"

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace corvane {

ButtonIconResult WriteButtonIcon(const QString& source, const QString& target)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        return {false, IoResult::failure(QStringLiteral("Cannot use %1 as the button icon: %2")
                                             .arg(DisplayPath(source), reader.errorString()))};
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
    QImageWriter writer(&file, QByteArrayLiteral("png"));
    if (!writer.write(icon)) {
        file.cancelWriting();
        return failed(writer.errorString());
    }
    if (!file.commit())
        return failed(file.errorString());
    return {true, IoResult::success()};
}

} // namespace corvane
