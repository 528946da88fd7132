#pragma once

#include <QByteArrayView>
#include <QString>

namespace corvane {

// How many of a file's first bytes ImageContentFormat looks at.
inline constexpr qsizetype kImageSignatureBytes = 64;

// The format that a file's first bytes show: "PNG", "JPEG", "GIF", "WebP",
// "AVIF", "BMP" or "ICO", the image formats Corvane publishes, or "TIFF",
// "SVG" or "PDF"; empty for anything else.
QString ImageContentFormat(QByteArrayView head);

// The format that an image file's extension names, as ImageContentFormat
// names it; empty for a name that is not an image's.
QString ImageNameFormat(const QString& fileName);

// Why an image whose file begins with head cannot be published as it is
// named, or empty when its content is the format its name says: a browser
// shows an image by its content, and the server sends it by its name.
QString ImageContentRefusal(const QString& fileName, QByteArrayView head);

} // namespace corvane
