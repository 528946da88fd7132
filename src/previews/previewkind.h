#pragma once

#include <QString>
#include <QtGlobal>

namespace corvane {

// What became of one source image. The values are those the previews
// folder's manifest stores.
enum class PreviewKind : quint16 {
    Fits = 1,        // shown as it is
    PngPreview = 2,  // has a preview, written as PNG
    JpegPreview = 3, // has a preview, written as JPEG
    Undecodable = 4, // shown as it is, and named in the run's note
};

inline bool HasPreview(PreviewKind kind)
{
    return kind == PreviewKind::PngPreview || kind == PreviewKind::JpegPreview;
}

// What a preview's file name adds to its source's name.
inline QString PreviewSuffix(PreviewKind kind)
{
    return kind == PreviewKind::PngPreview ? QStringLiteral(".png") : QStringLiteral(".jpg");
}

} // namespace corvane
