#pragma once

#include "base/ioresult.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace corvane {

// The name the previews folder takes when no group folder has it; otherwise
// "-2", "-3", ... is added.
inline constexpr QStringView kPreviewFolderName = u"corvane-previews";

struct ImageGroup
{
    QString name;
    QStringList files; // bare file names, in menu order
};

struct PreviewSet
{
    IoResult result = IoResult::success();
    // Per group and per file: the preview's path relative to the work folder
    // ('/'-separated), or empty when the menu shows the image itself.
    QList<QStringList> previews;
    // The same for the Media tab's larger previews: empty where the image
    // itself is small enough for the Media tab, and a group's list empty when
    // none of its images needs one (most libraries of small images).
    QList<QStringList> mediaPreviews;
    // Per group and per file: the image's size as a browser shows it, or an
    // invalid size where it could not be read.
    QList<QList<QSize>> sizes;
    // Every preview file of this run, relative to the work folder: the files
    // to publish beside the images.
    QStringList files;
    // "group/file" of each source that could not be decoded; its menu entry
    // shows the image itself.
    QStringList undecodable;
};

// The previews folder carries the listing's generated-folder marker, which
// also remembers, for each source, what the last run found (size,
// modification time, what became of it).
//
// Learns every image's size (from its header, or from the last run's record)
// and gives every image with an edge longer than a preview's a small preview of
// its own, in one previews folder at the top of the work folder; images that
// fit keep showing themselves, decided from their headers alone. A preview
// whose source has the same size and modification time as at the last run is
// kept as it is; previews of sources that are gone are removed. The work is
// spread over every core. Fails only when a preview or the folder cannot be
// written, naming the file.
PreviewSet MakePreviews(const QString& workFolder, const QList<ImageGroup>& groups);

} // namespace corvane
