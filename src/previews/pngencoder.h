#pragma once

#include <QByteArray>
#include <QImage>

namespace corvane {

// The image as an 8-bit RGBA PNG, its resolution kept. Qt's own writer is
// not used for this: before it writes, it loads every image plugin with its
// libraries (about 2 MiB of a run), in case one of them claims PNG.
QByteArray EncodePng(const QImage& image);

} // namespace corvane
