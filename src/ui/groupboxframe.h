#pragma once

#include "base/parallelwork.h"

#include <QImage>
#include <optional>

namespace corvane {

// Puts the frame image that Qt's Fusion style draws every group box with into
// Qt's pixmap cache, read as PNG and nothing else. Left to the style, the
// image is read by a reader that may guess its format: such a reader offers a
// PNG to every image-format plugin before its own PNG reader takes it, which
// loads all of them with their libraries (TIFF, WebP, MNG, JPEG, colour
// management) in the middle of the window's first paint. The image is read on
// a thread of its own from the moment this is made, while the window is
// built; cache() waits for it and puts it into the cache, which only the GUI
// thread may do, before the window is shown. Made once, after the application
// object exists; under any other style cache() does nothing.
class GroupBoxFrame
{
public:
    GroupBoxFrame();

    void cache();

private:
    std::optional<MadeOnThread<QImage>> m_frame;
};

} // namespace corvane
