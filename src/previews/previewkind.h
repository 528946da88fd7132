#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace corvane {

// What became of one source image. The values are those the previews
// folder's manifest stores.
enum class PreviewKind : quint16 {
    Fits = 1,         // shown as it is
    PngPreview = 2,   // has a preview, written as PNG
    JpegPreview = 3,  // has a preview, written as JPEG
    Undecodable = 4,  // shown as it is, and named in the run's note
    TooLarge = 5,     // shown as it is: decoding it would take more memory than a preview may
    WrongContent = 6, // its content is not the format its name says: not published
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

// The inserter's Media tab shows its items in a column about 230 CSS pixels
// wide: an image with an edge longer than this gets a second preview, of the
// same type as its small one, for that column.
inline constexpr int kMediaPreviewEdge = 240;

inline QString MediaPreviewSuffix(PreviewKind kind)
{
    return QStringLiteral(".240") + PreviewSuffix(kind);
}

inline bool HasMediaPreview(PreviewKind kind, QSize shown)
{
    return HasPreview(kind) && std::max(shown.width(), shown.height()) > kMediaPreviewEdge;
}

} // namespace corvane
