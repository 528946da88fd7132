#pragma once

namespace corvane {

// Puts the frame image that Qt's Fusion style draws every group box with into
// Qt's pixmap cache, read as PNG and nothing else. Left to the style, the
// image is read by a reader that may guess its format: such a reader offers a
// PNG to every image-format plugin before its own PNG reader takes it, which
// loads all of them with their libraries (TIFF, WebP, MNG, JPEG, colour
// management) in the middle of the window's first paint. Called once, after
// the application object exists; under any other style it does nothing.
void CacheGroupBoxFrame();

} // namespace corvane
