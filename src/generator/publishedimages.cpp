/*
 * Sorts what lies in a plugin's work folder into images to publish, names refused with a reason,
 * and files left out. Loose entries of the work folder are handled first, then each group folder
 * is checked by name, listed, and its images checked one by one. The overloads that take a prefix
 * look up the plugin's preview folder and pass its name to the listing.
 */
#include "generator/publishedimages.h"

#include "generator/generatedfiles.h"
#include "previews/previews.h"
#include "scan/folderlisting.h"
#include "scan/publishablename.h"

namespace corvane {

namespace {

QString unreadableNameReason()
{
    return QStringLiteral("its name is not text in the file system's encoding (UTF-8), so that "
                          "no plugin can name it");
}

} // namespace

qsizetype PublishedImages::imageCount() const
{
    qsizetype count = 0;
    for (const PublishedGroup& group : groups)
        count += group.files.size();
    return count;
}

PublishedImages ListPublishedImages(const QString& workFolder, const QString& previewFolder)
{
    PublishedImages images;
    const WorkFolderEntries entries = ListWorkFolder(workFolder, previewFolder);
    for (const QString& name : entries.unreadable)
        images.refused.append({name, unreadableNameReason()});
    for (const QString& other : entries.others) {
        // Files the generator makes itself are dropped without a mention; the others are reported
        // as left out.
        if (!IsGeneratedFile(other))
            images.leftOut.append(other);
    }
    images.groups.reserve(entries.groups.size());
    for (const QString& group : entries.groups) {
        // A refused group is not listed at all, so it appears as one entry and its images are not
        // named.
        if (QString refusal = GroupNameRefusal(group); !refusal.isEmpty()) {
            images.refused.append({group, std::move(refusal)});
            continue;
        }
        const QString folder = workFolder + u'/' + group;
        GroupFileList files = ListGroupFiles(folder);
        if (!files.ok) {
            // The groups gathered so far stay in the returned value and leftOut is still unsorted,
            // so callers must look at the result before using the lists.
            images.result = IoResult::failure(
                QStringLiteral("Cannot list the image group folder %1").arg(DisplayPath(folder)));
            return images;
        }
        QStringList names;
        names.reserve(files.names.size());
        for (QString& name : files.names) {
            if (QString refusal = ImageNameRefusal(name); !refusal.isEmpty()) {
                images.refused.append({group + u'/' + name, std::move(refusal)});
                continue;
            }
            // The name is moved out of the listing, so it must not be read from there afterwards;
            // the refusal above needs it intact.
            names.append(std::move(name));
        }
        for (const QString& name : files.leftOut)
            images.leftOut.append(group + u'/' + name);
        for (const QString& name : files.unreadable)
            images.refused.append({group + u'/' + name, unreadableNameReason()});
        // A group is kept even when none of its images remain, with an empty list of names.
        images.groups.append({group, std::move(names)});
    }
    // Loose files and those of the groups were added in turn, so the list is sorted as a whole;
    // refused entries stay in the order found.
    SortNames(images.leftOut);
    return images;
}

QString PluginPreviewFolder(const AppFolders& folders, const QString& prefix)
{
    return FindPreviewFolder(folders.workFolder(prefix), folders.previewManifest(prefix))
        .folderName;
}

PublishedImages ListPluginImages(const AppFolders& folders, const QString& prefix)
{
    return ListPublishedImages(folders.workFolder(prefix), PluginPreviewFolder(folders, prefix));
}

} // namespace corvane
