#pragma once

#include "base/ioresult.h"

#include <QSize>
#include <QString>
#include <functional>

namespace corvane {

// The largest preview: the menus show a preview at 40 x 40 CSS pixels, and
// twice that keeps it sharp on high-density screens.
inline constexpr int kPreviewEdge = 80;

// What reading one image's header told.
struct ImageHeader
{
    bool readable = false; // the header could be parsed
    QSize size;            // as stored, before any orientation is applied
};

// Reads only as much of the file as its format needs to tell its size.
ImageHeader ReadImageHeader(const QString& path);

// Whether an image of this size is shown as it is: no edge longer than a preview's.
inline bool FitsPreview(QSize size)
{
    return size.width() <= kPreviewEdge && size.height() <= kPreviewEdge;
}

struct PreviewResult
{
    enum class Result {
        Written,
        Fits,        // decoded only to learn its size: it needs no preview
        Undecodable, // message says why
        WriteFailed, // message names the file and the cause
    };
    Result result = Result::Undecodable;
    bool png = false; // written as PNG rather than JPEG
    QString message;

    QString suffix() const { return png ? QStringLiteral(".png") : QStringLiteral(".jpg"); }
};

// Decodes the source scaled down to fit kPreviewEdge x kPreviewEdge (aspect
// kept, the first frame of an animation, its stored orientation applied) and
// writes it to targetBase + suffix(), replacing the file only once it is
// complete: PNG for sources with transparency or sharp edges (PNG, GIF, BMP,
// ICO), JPEG for photos, at a fraction of the bytes. prepareTarget runs once
// the source is decoded, before anything is written; its failure is the
// result's.
PreviewResult WritePreviewImage(const QString& source, const QString& targetBase,
                                const std::function<IoResult()>& prepareTarget);

} // namespace corvane
