#pragma once

#include "base/ioresult.h"
#include "base/stoprequest.h"

#include <QString>
#include <QStringList>

namespace corvane {

// A folder that holds a plugin's files under the names it publishes them by,
// where those differ from the work folder's (for the WordPress.org
// directory): each file is a hard link to the work folder's own (a copy where
// the file system has no hard links), so that the archiver packs the
// published names without a byte of the images being copied. It lies hidden
// beside the work folders, is named after the plugin's prefix (the archive's
// top folder), and goes when this object does; one left by a killed run goes
// at the next.
class PublishingFolder
{
public:
    PublishingFolder(const QString& pluginFolder, const QString& prefix);
    ~PublishingFolder();
    PublishingFolder(const PublishingFolder&) = delete;
    PublishingFolder& operator=(const PublishingFolder&) = delete;

    // The folder the archive's top folder is packed from.
    const QString& folder() const { return m_folder; }

    // Puts sources[i] (relative to workFolder) into the folder as published[i].
    IoResult fill(const QString& workFolder, const QStringList& sources,
                  const QStringList& published, const StopRequest& stop);

private:
    QString m_root;
    QString m_folder;
};

} // namespace corvane
