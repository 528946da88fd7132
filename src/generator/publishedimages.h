#pragma once

#include "base/ioresult.h"
#include "workspace/appfolders.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

struct PublishedGroup
{
    QString name;
    QStringList files; // bare file names, in menu order
};

// An entry of the work folder that is not published as it is, and why.
struct Refusal
{
    QString path; // relative to the work folder
    QString reason;

    friend bool operator==(const Refusal&, const Refusal&) = default;
};

// What of a work folder a plugin publishes as it stands now: its image
// groups with their images, and every other entry that is left out (paths
// relative to the work folder, in name order; the generated files are neither).
// Groups and images whose names WordPress would not keep are refused, each
// with its reason, in the listing's order.
struct PublishedImages
{
    IoResult result = IoResult::success();
    QList<PublishedGroup> groups;
    QStringList leftOut;
    QList<Refusal> refused;

    qsizetype imageCount() const;
};

// Lists the work folder as a generation does: previewFolder, the name of its
// previews folder (see FindPreviewFolder), is neither a group nor left out.
// Fails when a group folder cannot be listed, naming it.
PublishedImages ListPublishedImages(const QString& workFolder, const QString& previewFolder);

// The name of the previews folder in the work folder of the plugin with this
// prefix, found as a generation finds it; empty when there is none.
QString PluginPreviewFolder(const AppFolders& folders, const QString& prefix);

// ListPublishedImages for the work folder of the plugin with this prefix.
PublishedImages ListPluginImages(const AppFolders& folders, const QString& prefix);

} // namespace corvane
