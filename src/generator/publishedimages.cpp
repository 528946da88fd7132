#include "generator/publishedimages.h"

#include "base/parallelwork.h"
#include "generator/generatedfiles.h"
#include "previews/previews.h"
#include "scan/folderlisting.h"
#include "scan/publishablename.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace corvane {

namespace {

// Listing a folder is mostly work of the processor (the entries' names
// decoded, checked and sorted), a few threads' worth for a library of many
// groups.
constexpr qsizetype kListingThreads = 8;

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
        if (!IsGeneratedFile(other))
            images.leftOut.append(other);
    }
    // The groups are listed side by side, each on its own; what they give is
    // taken in their order, as one after the other would give it.
    struct Listed
    {
        QString refusal;
        GroupFileList files;
        QList<Refusal> refusedImages;
    };
    const QStringList& groups = entries.groups;
    std::vector<Listed> listed(std::size_t(groups.size()));
    std::atomic<qsizetype> next{0};
    const auto listGroups = [&] {
        for (qsizetype i = next++; i < groups.size(); i = next++) {
            Listed& group = listed[std::size_t(i)];
            group.refusal = GroupNameRefusal(groups.at(i));
            if (!group.refusal.isEmpty())
                continue;
            group.files = ListGroupFiles(workFolder + u'/' + groups.at(i));
            QStringList& names = group.files.names;
            const auto refused = std::remove_if(names.begin(), names.end(), [&](QString& name) {
                QString refusal = ImageNameRefusal(name);
                if (refusal.isEmpty())
                    return false;
                group.refusedImages.append({groups.at(i) + u'/' + name, std::move(refusal)});
                return true;
            });
            names.erase(refused, names.end());
        }
    };
    RunOnThreads(std::clamp<qsizetype>(groups.size(), 1, kListingThreads), listGroups);

    images.groups.reserve(groups.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& group = groups.at(i);
        if (QString& refusal = listed[std::size_t(i)].refusal; !refusal.isEmpty()) {
            images.refused.append({group, std::move(refusal)});
            continue;
        }
        GroupFileList files = std::move(listed[std::size_t(i)].files);
        if (!files.ok) {
            const QString folder = workFolder + u'/' + group;
            images.result = IoResult::failure(
                QStringLiteral("Cannot list the image group folder %1").arg(DisplayPath(folder)));
            return images;
        }
        images.refused += std::move(listed[std::size_t(i)].refusedImages);
        for (const QString& name : files.leftOut)
            images.leftOut.append(group + u'/' + name);
        for (const QString& name : files.unreadable)
            images.refused.append({group + u'/' + name, unreadableNameReason()});
        images.groups.append({group, std::move(files.names)});
    }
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
