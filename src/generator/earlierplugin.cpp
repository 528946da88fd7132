/*
 * Opens an earlier plugin from a folder, from the plugin.php in it or from an archive, and brings
 * its files into the work folder where none exists yet. openPath picks openFolder or openArchive;
 * both refuse unsuitable input before they stage anything, and both take the fields through
 * readFields. Files are gathered and renamed inside a Staging folder, and moveIntoPlace then puts
 * them in the work folder's place with a single rename, so a copy that breaks off never stands
 * there. withOwnIcon has to come last, because it looks for the icon in the finished work folder.
 */
#include "generator/earlierplugin.h"

#include "archive/archive.h"
#include "archive/archiveextract.h"
#include "archive/archivepath.h"
#include "generator/pluginfile.h"
#include "generator/writtennames.h"
#include "textutil/textfile.h"
#include "workspace/imagecopy.h"
#include "workspace/pluginprefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane {

namespace {

using Status = EarlierPlugin::Status;

const QString kPluginFile = QStringLiteral("plugin.php");

EarlierPlugin refused(const QString& path, const QString& why)
{
    // The members not named here keep the defaults of the struct, so a refusal carries an empty
    // request and fieldsRead stays false.
    return {
        .status = Status::Refused,
        .message =
            QStringLiteral("%1 is not a plugin that Corvane made: %2").arg(DisplayPath(path), why)};
}

EarlierPlugin failed(const QString& message)
{
    return {.status = Status::Failed, .message = message};
}

// Compares canonical paths, so links and ".." do not hide that two paths are one folder. A missing
// folder has an empty canonical path; without the test for that, two missing folders would count
// as the same.
bool sameFolder(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// The fields of the plugin file at path, for the plugin of that prefix.
EarlierPlugin readFields(const QString& openedPath, const QString& pluginFile,
                         const QString& prefix)
{
    QString text;
    if (const IoResult read = ReadTextFile(pluginFile, text); !read.ok())
        return failed(read.message());
    // A file that cannot be read is a failure, while one that reads well but does not parse for
    // this prefix is a refusal. The message names openedPath, which for an archive is the archive
    // and not the staged plugin.php.
    std::optional<PluginRequest> request = ReadPluginFile(text, prefix);
    if (!request)
        return refused(openedPath, u"its plugin.php is not one that Corvane wrote for " + prefix);
    // workFolder keeps its default, Itself, until a caller finds that the plugin came from
    // elsewhere.
    return {.status = Status::Opened, .request = *request, .fieldsRead = true};
}

// Moves a staged copy into the place of the plugin's work folder, or, when
// that is there already, drops the copy and keeps the work folder. A record
// of what an earlier run wrote into a work folder of that prefix that is gone
// speaks of other files: it goes, and the restored ones count as Corvane's
// (all five are there, from a plugin Corvane made).
EarlierPlugin moveIntoPlace(EarlierPlugin opened, const QString& staged, const QString& work,
                            const QString& generatedRecord)
{
    // The staged copy needs no removal here: the caller's Staging object deletes it when it goes
    // out of scope.
    if (QFileInfo::exists(work)) {
        opened.workFolder = EarlierPlugin::WorkFolder::Kept;
        return opened;
    }
    if (!QDir().rename(staged, work))
        return failed(
            QStringLiteral("Cannot move %1 to %2").arg(DisplayPath(staged), DisplayPath(work)));
    // With a record present, GeneratedFiles::check() compares each file with it, so restored files
    // could be refused because of old digests. Without one it accepts them when all five are
    // there.
    if (QFileInfo::exists(generatedRecord) && !QFile::remove(generatedRecord))
        return failed(QStringLiteral("Cannot remove %1").arg(DisplayPath(generatedRecord)));
    opened.workFolder = EarlierPlugin::WorkFolder::Restored;
    return opened;
}

// A plugin whose files were named for the WordPress.org directory holds them
// under those names; the work folder has them as the user wrote them, and the
// next version names them the same way again.
IoResult restoreNames(const EarlierPlugin& opened, const QString& folder)
{
    if (!opened.request.directoryNames)
        return IoResult::success();
    return RestoreWrittenNames(folder);
}

// Owns the temporary folder of one opening and removes what is left of it on every way out, early
// returns included. Once moveIntoPlace has renamed the folder itself, the destructor finds nothing
// under the old path, so the work folder is not touched.
class Staging
{
public:
    Staging(const AppFolders& folders, const QString& prefix)
        : m_folder(folders.pluginFolder() + u"/.corvane-opening-" + prefix)
    {
        // The path depends on the prefix alone, so what an interrupted opening left behind lies at
        // this same path. It is cleared first, or its files would mix with the new ones. The
        // folder is not created here.
        QDir(m_folder).removeRecursively();
    }
    ~Staging() { QDir(m_folder).removeRecursively(); }
    // A second owner of the same path would delete the folder while the first still uses it.
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
};

// Opens a plugin from a folder. Expects the absolute, cleaned path that openPath passes: with a
// slash at the end, the file name taken as the prefix would be empty.
EarlierPlugin openFolder(const QString& path, const AppFolders& folders, const StopRequest& stop)
{
    const QString prefix = QFileInfo(path).fileName();
    if (!IsPluginPrefix(prefix))
        return refused(path, QStringLiteral("its name is not \"plugin_\" followed by digits"));
    const QString work = folders.workFolder(prefix);
    const bool itself = sameFolder(path, work);
    const QString pluginFile = path + u'/' + kPluginFile;
    if (!QFileInfo(pluginFile).isFile()) {
        // A work folder that Add Images made but no run generated yet.
        if (itself)
            return {.status = Status::Opened, .request = {.prefix = prefix}};
        return refused(path, QStringLiteral("it holds no plugin.php"));
    }
    EarlierPlugin opened = readFields(path, pluginFile, prefix);
    // The work folder itself needs no copy, and this return must come before the overlap test,
    // which would otherwise refuse a work folder for lying where it belongs.
    if (opened.status != Status::Opened || itself)
        return opened;
    // An empty answer means no overlap. The staging folder lies in the folder of work folders, so
    // a source that holds that folder would be copied into itself.
    if (!OverlapRefusal(path, folders.pluginFolder(), QStringLiteral("folder of work folders"))
             .isEmpty()) {
        return refused(path, QStringLiteral("it lies inside the folder of work folders, or "
                                            "holds it, but is no work folder there"));
    }
    // Asked before copying, to spare a copy that would only be dropped. moveIntoPlace asks again,
    // as the folder may have appeared in the meantime.
    if (QFileInfo::exists(work)) {
        opened.workFolder = EarlierPlugin::WorkFolder::Kept;
        return opened;
    }
    const Staging staging(folders, prefix);
    const FolderCopy copy = CopyFolderContents(path, staging.folder(), stop);
    // Looked at before the result, so that a stop is reported as Stopped and not as a failure.
    if (copy.stopped)
        return {.status = Status::Stopped};
    if (!copy.result.ok())
        return failed(copy.result.message());
    opened.skipped = copy.skipped;
    // The names are restored in the staged copy, so an error here leaves no half-renamed work
    // folder.
    if (const IoResult restored = restoreNames(opened, staging.folder()); !restored.ok())
        return failed(restored.message());
    return moveIntoPlace(opened, staging.folder(), work, folders.generatedFilesRecord(prefix));
}

// Opens a plugin from an archive. The entries, the single top folder and the needed files are all
// checked from the archive's listing before the archiver runs, so an unsuitable archive is refused
// without unpacking.
EarlierPlugin openArchive(const QString& path, const AppFolders& folders, ProcessRunner& runner,
                          const StopRequest& stop)
{
    if (const QString unsafe = UnsafeArchiveEntries(path); !unsafe.isEmpty())
        return refused(path, unsafe);
    const QString prefix = ArchiveTopFolder(path);
    if (!IsPluginPrefix(prefix)) {
        return refused(path, QStringLiteral("it does not hold one folder named \"plugin_\" "
                                            "followed by digits, and nothing beside it"));
    }
    const QStringList files = ArchiveFileNames(path);
    for (const QString& needed : {kPluginFile, QStringLiteral("buttons.js")}) {
        if (!files.contains(prefix + u'/' + needed))
            return refused(path, u"it holds no " + prefix + u'/' + needed);
    }
    const QString archiver = FindArchiver(folders.appFolder());
    if (archiver.isEmpty()) {
        return failed(QStringLiteral("Cannot find the 7-Zip archiver 7za to unpack %1: it is "
                                     "neither in %2 nor on the PATH")
                          .arg(DisplayPath(path), DisplayPath(folders.appFolder())));
    }
    const Staging staging(folders, prefix);
    // A stop also ends the extraction without success, so the stop request is asked which of the
    // two it was.
    if (const IoResult unpacked = ExtractArchive(runner, stop, archiver, path, staging.folder());
        !unpacked.ok()) {
        if (stop.requested())
            return {.status = Status::Stopped};
        return failed(unpacked.message());
    }
    // The archive brings its own top folder, so the plugin lies one level down: for plugin_12 in
    // ".corvane-opening-plugin_12/plugin_12". Only that inner folder is moved; the outer one goes
    // with the Staging object.
    const QString unpackedFolder = staging.folder() + u'/' + prefix;
    EarlierPlugin opened = readFields(path, unpackedFolder + u'/' + kPluginFile, prefix);
    if (opened.status != Status::Opened)
        return opened;
    if (const IoResult restored = restoreNames(opened, unpackedFolder); !restored.ok())
        return failed(restored.message());
    // Whether a work folder exists is asked only in there, since the fields come from the unpacked
    // plugin.php in either case.
    return moveIntoPlace(opened, unpackedFolder, folders.workFolder(prefix),
                         folders.generatedFilesRecord(prefix));
}

} // namespace

namespace {

// A chosen icon stays chosen: the next version shows the plugin's own, as
// the work folder holds it.
EarlierPlugin withOwnIcon(EarlierPlugin opened, const AppFolders& folders)
{
    // Here iconFile equal to kOwnIcon is a marker and not yet a usable path.
    if (opened.status != Status::Opened || opened.request.iconFile != kOwnIcon)
        return opened;
    const QString icon = folders.workFolder(opened.request.prefix) + u'/' + kOwnIcon;
    // The marker becomes the full path in the work folder, or empty when no regular file is there.
    // For a work folder that was kept, this is the kept folder's icon, not that of the plugin
    // opened.
    opened.request.iconFile = QFileInfo(icon).isFile() ? icon : QString();
    return opened;
}

// The order of the tests matters: a file named plugin.php stands for the folder around it and must
// be caught before any other file is taken for an archive.
EarlierPlugin openPath(const QString& path, const AppFolders& folders, ProcessRunner& runner,
                       const StopRequest& stop)
{
    const QFileInfo info(QDir::cleanPath(path));
    if (info.isDir())
        return openFolder(info.absoluteFilePath(), folders, stop);
    if (info.isFile() && info.fileName() == kPluginFile)
        return openFolder(info.absolutePath(), folders, stop);
    if (info.isFile())
        return openArchive(info.absoluteFilePath(), folders, runner, stop);
    return {.status = Status::Refused,
            .message = QStringLiteral("%1 does not exist").arg(DisplayPath(path))};
}

} // namespace

EarlierPlugin OpenEarlierPlugin(const QString& path, const AppFolders& folders,
                                ProcessRunner& runner, const StopRequest& stop)
{
    return withOwnIcon(openPath(path, folders, runner, stop), folders);
}

} // namespace corvane
