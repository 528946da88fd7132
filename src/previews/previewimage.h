#pragma once

#include "base/ioresult.h"
#include "base/stoprequest.h"
#include "previews/previewkind.h"

#include <QByteArrayView>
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
    QSize shown;           // as a browser shows it, its stored orientation applied
    // Whether its decoder reads it straight at a fraction of its size (JPEG,
    // PNG of 8-bit colour); otherwise all of it is decoded first, at this many
    // bytes a pixel.
    bool decodesScaled = false;
    int decodedBytesPerPixel = 4;
};

// How many of an image's first bytes ReadImageHeader looks at.
inline constexpr qsizetype kImageHeadBytes = 32;

// The header of the image at path, told by its first kImageHeadBytes bytes
// (head) where its format states its size there (PNG, GIF, BMP), else by the
// image reader, which reads only as much of the file as the format needs.
ImageHeader ReadImageHeader(const QString& path, QByteArrayView head);

// The memory that decoding an image for its preview takes at most, as its
// header tells it.
qint64 PreviewDecodeBytes(const ImageHeader& header);

// Whether an image of this size is shown as it is: no edge longer than a preview's.
inline bool FitsPreview(QSize size)
{
    return size.width() <= kPreviewEdge && size.height() <= kPreviewEdge;
}

// What WritePreviewImage made of a source: Fits, Undecodable or the kind of
// preview it wrote. written is the failure to write that preview, naming the
// file and the cause.
struct PreviewResult
{
    PreviewKind kind = PreviewKind::Undecodable;
    IoResult written = IoResult::success();
    QSize shown;          // the source's size as a browser shows it, where it was decoded
    bool stopped = false; // a stop was asked for, and nothing was written
};

// Decodes the source scaled down to fit kPreviewEdge x kPreviewEdge (aspect
// kept, the first frame of an animation, its stored orientation applied), as
// its header says it can be decoded, and
// writes it to targetBase + PreviewSuffix(kind), replacing the file only once it is
// complete: PNG for sources with transparency or sharp edges (PNG, GIF, BMP,
// ICO), JPEG for photos, at a fraction of the bytes. A source with an edge
// longer than kMediaPreviewEdge also gets its Media tab preview, fitted into
// that edge, at targetBase + MediaPreviewSuffix(kind). prepareTarget runs once
// the source is decoded, before anything is written; its failure is the
// result's. A stop request ends the decoding at its next read of the source.
PreviewResult WritePreviewImage(const QString& source, const ImageHeader& header,
                                const QString& targetBase,
                                const std::function<IoResult()>& prepareTarget,
                                const StopRequest& stop = StopRequest::never());

} // namespace corvane
