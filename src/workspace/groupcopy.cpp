/*
 * Copies images into a work folder in two stages: first into a staging folder beside it, then by
 * renaming each staged entry into place. A stop or a failure during the first stage leaves the
 * entries of the work folder as they were; a failure during the second leaves those already moved
 * in place. Mirroring then removes the groups that the copy did not bring. The public functions
 * choose whether the source is a set of groups or a single one, and copyInto does the work for
 * both.
 */
#include "workspace/groupcopy.h"

#include "scan/folderlisting.h"
#include "workspace/imagecopy.h"

#include <QDir>
#include <QFileInfo>

namespace corvane {

namespace {

// On Windows names that differ only in case are one folder, so mirroring must not take them for
// two groups.
constexpr Qt::CaseSensitivity kFileNameCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// Beside the work folder, never inside it: a folder left there by a run
// that was killed is no group of any plugin. The next copy clears it.
QString stagingFolderOf(const QString& workFolder)
{
    // For plugin/abc this gives plugin/.corvane-incoming-abc. workFolder must not end in a
    // separator: its fileName() would be empty and the staging folder would land inside it.
    const QFileInfo work(workFolder);
    return work.absolutePath() + u"/.corvane-incoming-" + work.fileName();
}

// isDir() is also true for a link to a folder, so links are singled out: the link goes and what it
// points to stays.
bool removeEntry(const QString& path)
{
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// Owns the staging folder for one copy: prepare() comes before copying, moveIn() once the copy is
// whole, and the destructor clears what is left on every way out. The path depends on the work
// folder alone, so two copies into the same one must not run at once.
class Staging
{
public:
    explicit Staging(const QString& workFolder)
        : m_workFolder(workFolder), m_folder(stagingFolderOf(workFolder))
    {
    }
    ~Staging() { QDir(m_folder).removeRecursively(); }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    const QString& folder() const { return m_folder; }

    IoResult prepare() const
    {
        // Leftovers have to go first, or moveIn() would carry them into the work folder with the
        // new files.
        if (QFileInfo::exists(m_folder) && !QDir(m_folder).removeRecursively())
            return IoResult::failure(QStringLiteral("Cannot remove %1, left by an earlier copy")
                                         .arg(DisplayPath(m_folder)));
        if (!QDir().mkpath(m_workFolder))
            return IoResult::failure(
                QStringLiteral("Cannot create the work folder %1").arg(DisplayPath(m_workFolder)));
        return IoResult::success();
    }

    // Moves every entry of the staging folder into the work folder, each in
    // place of the entry of the same name.
    IoResult moveIn(GroupsCopy& copy) const
    {
        // Read before the renames, which empty the staging folder.
        const QStringList groups = ListWorkFolder(m_folder).groups;
        const QDir staged(m_folder);
        // Hidden and system entries are listed too, since whatever is not moved is deleted with
        // the staging folder.
        const QStringList entries = staged.entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : entries) {
            const QString target = m_workFolder + u'/' + name;
            const bool isGroup = groups.contains(name);
            const QFileInfo existing(target);
            // exists() follows links and is false for one whose target is gone, yet such a link
            // still occupies the name.
            if (existing.exists() || existing.isSymLink()) {
                // Only a group that takes the place of a real folder counts as replaced, not one
                // that displaces a file or a link.
                if (isGroup && existing.isDir() && !existing.isSymLink())
                    copy.replaced.append(name);
                // The old entry goes as a whole and is not merged: a group of five images replaced
                // by one of three holds three.
                if (!removeEntry(target))
                    return IoResult::failure(
                        QStringLiteral("Cannot replace %1").arg(DisplayPath(target)));
            }
            if (!QDir().rename(staged.filePath(name), target))
                return IoResult::failure(QStringLiteral("Cannot move %1 into the work folder %2")
                                             .arg(name, DisplayPath(m_workFolder)));
            if (isGroup)
                copy.groups.append(name);
        }
        SortNames(copy.groups);
        SortNames(copy.replaced);
        return IoResult::success();
    }

private:
    QString m_workFolder;
    QString m_folder;
};

GroupsCopy copyInto(const QString& source, const QString& workFolder, const QString& groupName,
                    GroupSync sync, const StopRequest& stop, const QString& previewFolder = {})
{
    GroupsCopy copy;
    const Staging staging(workFolder);
    if (copy.result = staging.prepare(); !copy.result.ok())
        return copy;
    // Without a name each folder in source becomes a group of its own; with one, all of source
    // lands in that single group.
    const QString target =
        groupName.isEmpty() ? staging.folder() : staging.folder() + u'/' + groupName;
    const FolderCopy copied = CopyFolderContents(source, target, stop);
    copy.skipped = copied.skipped;
    copy.stopped = copied.stopped;
    copy.result = copied.result;
    if (copy.stopped || !copy.result.ok())
        return copy;
    // Past this point the copy is whole; only renames are left.
    if (copy.result = staging.moveIn(copy); !copy.result.ok())
        return copy;
    // If the work folder held a, b and c and the copy brought a and d, then a is replaced and b
    // and c are removed.
    if (sync == GroupSync::Mirror) {
        for (const QString& group : ListWorkFolder(workFolder, previewFolder).groups) {
            if (copy.groups.contains(group, kFileNameCase))
                continue;
            if (!QDir(workFolder + u'/' + group).removeRecursively()) {
                copy.result = IoResult::failure(
                    QStringLiteral("Cannot remove the group %1, which the images folder no longer "
                                   "holds")
                        .arg(DisplayPath(workFolder + u'/' + group)));
                return copy;
            }
            copy.removed.append(group);
        }
    }
    return copy;
}

} // namespace

// previewFolder matters only when sync is Mirror, where it goes into the listing of groups that
// may be removed.
GroupsCopy CopyGroups(const QString& source, const QString& workFolder, GroupSync sync,
                      const StopRequest& stop, const QString& previewFolder)
{
    return copyInto(source, workFolder, {}, sync, stop, previewFolder);
}

GroupsCopy CopyAsGroup(const QString& source, const QString& workFolder, const StopRequest& stop)
{
    // cleanPath drops a trailing separator, so pics/cats/ still gives "cats". A root folder gives
    // no name and is refused, because copyInto takes an empty name to mean a set of groups.
    const QString name = QFileInfo(QDir::cleanPath(source)).fileName();
    if (name.isEmpty() || !QFileInfo(source).isDir()) {
        GroupsCopy copy;
        copy.result = IoResult::failure(
            QStringLiteral("The images folder %1 is not a folder").arg(DisplayPath(source)));
        return copy;
    }
    return copyInto(source, workFolder, name, GroupSync::Add, stop);
}

GroupsCopy TakeImageFolder(const QString& folder, const QString& workFolder,
                           const StopRequest& stop)
{
    // Group files directly in the folder make it one group, even when it has subfolders as well.
    if (ListGroupFiles(folder).names.isEmpty())
        return CopyGroups(folder, workFolder, GroupSync::Add, stop);
    return CopyAsGroup(folder, workFolder, stop);
}

QString ImagesFolderRefusal(const QString& source, const AppFolders& folders)
{
    // An installed program keeps its work folders apart from its own folder;
    // copying from either into a work folder would feed the copy on itself.
    QString refusal =
        OverlapRefusal(source, folders.appFolder(), QStringLiteral("application folder"));
    // In a portable copy plugin/ lies inside the application folder, which the first test has
    // covered.
    if (refusal.isEmpty() && !folders.isPortable()) {
        refusal = OverlapRefusal(source, folders.pluginFolder(),
                                 QStringLiteral("folder of work folders"));
    }
    return refusal;
}

} // namespace corvane
