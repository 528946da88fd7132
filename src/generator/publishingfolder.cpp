/*
 * Builds a throwaway tree of published names under a hidden root beside the work folders. The
 * constructor sets the paths and clears the root, fill makes the folders and links the files in,
 * and the destructor removes the root, so packing must finish while the object lives.
 */
#include "generator/publishingfolder.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace corvane {

PublishingFolder::PublishingFolder(const QString& pluginFolder, const QString& prefix)
    : m_root(pluginFolder + u"/.corvane-publishing-" + prefix), m_folder(m_root + u'/' + prefix)
{
    QDir(m_root).removeRecursively();
}

PublishingFolder::~PublishingFolder()
{
    QDir(m_root).removeRecursively();
}

// Both lists run in step, so published needs an entry for each source. A failure or a stop leaves
// the files placed so far for the destructor.
IoResult PublishingFolder::fill(const QString& workFolder, const QStringList& sources,
                                const QStringList& published, const StopRequest& stop)
{
    namespace fs = std::filesystem;
    QString madeFolder;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (i % 1024 == 0 && stop.requested())
            return IoResult::failure(QStringLiteral("Stopped"));
        const QString source = workFolder + u'/' + sources.at(i);
        const QString target = m_folder + u'/' + published.at(i);
        const QString parent = QFileInfo(target).path();
        // Neighbouring files with the same parent need only one mkpath.
        if (parent != madeFolder) {
            if (!QDir().mkpath(parent))
                return IoResult::failure(
                    QStringLiteral("Cannot create the folder %1").arg(DisplayPath(parent)));
            madeFolder = parent;
        }
        std::error_code error;
        // Neither the link nor the copy replaces an existing file, so two sources with one
        // published name end in an error.
        fs::create_hard_link(source.toStdU16String(), target.toStdU16String(), error);
        if (error) {
            error.clear();
            fs::copy_file(source.toStdU16String(), target.toStdU16String(), error);
        }
        if (error) {
            return IoResult::failure(QStringLiteral("Cannot put %1 into %2: %3")
                                         .arg(DisplayPath(source), DisplayPath(target),
                                              QString::fromStdString(error.message())));
        }
    }
    return IoResult::success();
}

} // namespace corvane
