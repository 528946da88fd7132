#pragma once

#include "base/ioresult.h"
#include "base/stoprequest.h"
#include "previews/previewmanifest.h"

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
    // A stop was asked for: what was made so far is kept and on record, and
    // the rest of the set is not to be used.
    bool stopped = false;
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
    // "group/file" of each source whose decoding would take more than the
    // memory a preview may; its menu entry shows the image itself.
    QStringList tooLarge;
    // The sources whose content is not the format their names say, which are
    // not to be published, in the groups' order.
    struct Refusal
    {
        qsizetype group;
        qsizetype file;
        QString reason;
    };
    QList<Refusal> refusals;
    // Entries of the previews folder that Corvane did not make (relative to
    // the work folder): left as they are, and never published.
    QStringList foreign;
};

// Where the previews of one work folder lie, and what Corvane knows of them.
struct PreviewPlace
{
    QString workFolder;
    // Corvane's record of the previews it made: outside the work folder, so
    // that nothing copied or unpacked into the work folder can stand in for it.
    QString manifestFile;
    // The previews folder of an earlier run, a name in the work folder; empty
    // when there is none.
    QString folderName;
    // The manifest records this very folder, or that the last run needed
    // none and nothing has its name: what it says of the sources and their
    // previews can be trusted.
    bool onRecord = false;
};

// Finds the previews folder of an earlier run: the folder that the manifest
// names, as long as it is still the same folder; otherwise a folder named like
// a previews folder ("corvane-previews", "corvane-previews-2", ...) that holds
// nothing but group folders of previews, as the ZIP of a plugin or a copied
// work folder gives it. A folder that holds anything else is the user's.
PreviewPlace FindPreviewFolder(const QString& workFolder, const QString& manifestFile);

// Learns every image's size (from its header, or from the last run's record),
// looks at the first bytes of every image that changed since the last run,
// and gives each whose content is not the format its name says a refusal
// instead of a preview. Gives every other image with an edge longer than a
// preview's a small preview of its own, in one previews folder at the top of
// the work folder; images that fit keep showing themselves, decided from their
// headers alone. A preview is kept as it is when its source and the preview
// itself are the very files of the last run, unchanged; the previews that
// Corvane made for sources that are gone are removed, and nothing else.
// Nothing is written through a link. The work is spread over every core, and
// ends within moments of a stop
// request. The decodings under way at once take at most decodeBudget bytes,
// as their headers tell; an image that alone would take more gets no preview.
// Fails only when a preview, the folder or the manifest cannot be written,
// naming the file. The default budget leaves 64 MiB of a run's 512 MiB to the
// rest of the program, whatever the number of cores.
inline constexpr qint64 kPreviewDecodeBudget = qint64(448) << 20;
PreviewSet MakePreviews(PreviewPlace place, const QList<ImageGroup>& groups,
                        const StopRequest& stop = StopRequest::never(),
                        qint64 decodeBudget = kPreviewDecodeBudget);

} // namespace corvane
