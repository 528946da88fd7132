#include "generator/generation.h"

#include "archive/archive.h"
#include "archive/archivepath.h"
#include "generator/addresshint.h"
#include "generator/directorynames.h"
#include "generator/editorscript.h"
#include "generator/generatedfiles.h"
#include "generator/pluginfile.h"
#include "generator/pluginheader.h"
#include "generator/publishedimages.h"
#include "generator/publishingfolder.h"
#include "generator/readme.h"
#include "generator/templatefile.h"
#include "previews/buttonicon.h"
#include "previews/previewkind.h"
#include "previews/previews.h"
#include "scan/folderlisting.h"
#include "textutil/placeholders.h"
#include "textutil/stringtransforms.h"
#include "textutil/textbuffer.h"
#include "textutil/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace corvane {

namespace {

using Status = GenerationOutcome::Status;

const QString kPluginPhp = QStringLiteral("plugin.php");
const QString kButtonsJs = QStringLiteral("buttons.js");
const QString kStyleCss = QStringLiteral("style.css");
const QString kIcon = QStringLiteral("custom-icon.png");
const QString kReadme = QStringLiteral("readme.txt");

GenerationOutcome failed(const QString& message)
{
    return {.status = Status::Failed, .message = message};
}

// The size of text in plugin.php, which is written in UTF-8.
qsizetype encodedSize(QStringView text)
{
    return text.toUtf8().size();
}

// The working state of one run: the text buffers, the folders, and what the
// plugin is made of so far. Its steps run in the order they are declared.
class Run
{
public:
    Run(const PluginRequest& request, const AppFolders& folders, ProgressReport& progress,
        const StopRequest& stop)
        : m_request(request), m_folders(folders), m_progress(progress), m_stop(stop),
          m_workFolder(folders.workFolder(request.prefix)),
          m_generated(m_workFolder, folders.generatedFilesRecord(request.prefix))
    {
    }

    // Before anything is written: no file of the user's stands where a
    // generated one goes.
    IoResult checkWorkFolder();
    IoResult writeMainPluginFile();
    IoResult writeReadme();
    // The editor script's template is read before the stylesheet is written,
    // so that a missing script template leaves no new stylesheet behind.
    IoResult loadEditorScript();
    IoResult writeStylesheet();
    IoResult listImageGroups();
    IoResult makePreviews();
    // With the option on, names every group folder, image and preview for
    // the WordPress.org directory.
    IoResult nameForDirectory();
    IoResult writeEditorScript();
    // Runs while the group lists are still whole: the icon may be drawn from
    // the first image.
    IoResult writeIcon();
    IoResult drawIcon();
    IoResult copyTemplateIcon();
    IoResult publishFiles();

    // Relative to the work folder, "/" between segments: exactly what the ZIP holds.
    const QStringList& publishedFiles() const { return m_published; }
    // With names for the directory: for each published file, the work
    // folder's file it is made from; otherwise empty, as every file is
    // published under its own name.
    const QStringList& sourceFiles() const { return m_sources; }
    // Once every file is written.
    IoResult recordDigests() { return m_generated.recordDigests(); }
    GenerationOutcome done(const QString& archivePath) const;

private:
    IoResult load(TextBuffer& buffer, const QString& templateName) const;
    IoResult save(const TextBuffer& buffer, const QString& fileName);
    IoResult checkHeaderFits(const QString& header) const;
    void dropImagesOfAnotherFormat();
    void publish(const QString& source, const QString& published);

    const PluginRequest& m_request;
    const AppFolders& m_folders;
    ProgressReport& m_progress;
    const StopRequest& m_stop;
    const QString m_workFolder;
    GeneratedFiles m_generated;
    TextBuffer m_pluginPhp;
    TextBuffer m_branding;
    TextBuffer m_buttonsJs;
    TextBuffer m_css;
    TextBuffer m_menuRepeater;
    QList<ImageGroup> m_groups;
    QStringList m_published;
    QStringList m_sources;
    QStringList m_leftOut;
    QList<Refusal> m_refused;
    PreviewPlace m_previewPlace;
    PreviewSet m_previews;
    // With names for the directory: per group, its folder and files as
    // published, and its previews' published paths as m_previews lists them
    // (the icon is drawn from the work folder's).
    QStringList m_publishedFolders;
    QList<QStringList> m_publishedFiles;
    QList<QStringList> m_publishedPreviews;
    QList<QStringList> m_publishedMediaPreviews;
};

void Run::publish(const QString& source, const QString& published)
{
    m_published.append(published);
    if (m_request.directoryNames)
        m_sources.append(source);
}

IoResult Run::load(TextBuffer& buffer, const QString& templateName) const
{
    const QString path = m_folders.templateFile(templateName);
    if (IoResult loaded = LoadTemplate(buffer, path); !loaded.ok())
        return loaded;
    // An empty template would make a plugin that does nothing, or a broken one.
    if (buffer.text().isEmpty())
        return IoResult::failure(QStringLiteral("The template %1 is empty").arg(DisplayPath(path)));
    return IoResult::success();
}

IoResult Run::save(const TextBuffer& buffer, const QString& fileName)
{
    if (IoResult saved = SaveTextFile(buffer, m_workFolder + u'/' + fileName); !saved.ok())
        return saved;
    if (IoResult noted = m_generated.noteWritten(fileName); !noted.ok())
        return noted;
    publish(fileName, fileName);
    return IoResult::success();
}

IoResult Run::checkHeaderFits(const QString& header) const
{
    // WordPress reads the header from the first 8 KiB of plugin.php only.
    const QString& text = m_pluginPhp.text();
    const qsizetype at = text.indexOf(header);
    if (at < 0)
        return IoResult::success();
    const qsizetype end = encodedSize(QStringView(text).first(at)) + encodedSize(header);
    if (end <= kHeaderReadLimit)
        return IoResult::success();
    return IoResult::failure(
        QStringLiteral("The plugin header does not fit in the first 8 KiB of plugin.php, which "
                       "is all that WordPress reads: the %1 is too long")
            .arg(LongestHeaderField(m_request)));
}

IoResult Run::checkWorkFolder()
{
    return m_generated.check();
}

IoResult Run::writeMainPluginFile()
{
    const PluginRequest& r = m_request;
    const QString header = BuildPluginHeader(r);
    if (IoResult loaded = load(m_pluginPhp, kPluginPhp); !loaded.ok())
        return loaded;

    QString brandingBlock;
    if (r.addBranding) {
        if (IoResult loaded = load(m_branding, QStringLiteral("branding.txt")); !loaded.ok())
            return loaded;
        // The template holds both values inside single-quoted PHP strings. Its
        // own prefix and header placeholders are filled as plugin.php's are.
        brandingBlock = FillPlaceholders(
            m_branding.text(), {{u"#BRAND_IMAGE_URL#", EscapePhpSingleQuoted(r.bannerUrl)},
                                {u"#BRAND_TARGET_URL#", EscapePhpSingleQuoted(r.bannerLinkTo)},
                                {u"#PLUGIN_PREFIX#", r.prefix},
                                {u"#PLUGIN_HEADER#", header}});
    }

    // The next version reads back from these lines how this one was made.
    QString headerBlock = header;
    for (const auto& [on, mark] : {std::pair{r.directoryNames, kDirectoryNamesMark},
                                   std::pair{!r.iconFile.isEmpty(), kChosenIconMark}}) {
        if (on) {
            headerBlock += mark;
            headerBlock += kLineBreak;
        }
    }
    m_pluginPhp.setText(FillPlaceholders(m_pluginPhp.text(), {{u"#BRANDING#", brandingBlock},
                                                              {u"#PLUGIN_PREFIX#", r.prefix},
                                                              {u"#PLUGIN_HEADER#", headerBlock}}));
    if (IoResult fits = checkHeaderFits(header); !fits.ok())
        return fits;
    return save(m_pluginPhp, kPluginPhp);
}

IoResult Run::writeReadme()
{
    TextBuffer readme;
    if (IoResult loaded = load(readme, kReadme); !loaded.ok())
        return loaded;
    readme.setText(FillReadme(readme.text(), m_request));
    return save(readme, kReadme);
}

IoResult Run::loadEditorScript()
{
    return load(m_buttonsJs, kButtonsJs);
}

IoResult Run::writeStylesheet()
{
    if (IoResult loaded = load(m_css, kStyleCss); !loaded.ok())
        return loaded;
    m_css.setText(FillPlaceholders(m_css.text(), {{u"#PLUGIN_PREFIX#", m_request.prefix}}));
    return save(m_css, kStyleCss);
}

IoResult Run::listImageGroups()
{
    m_previewPlace = FindPreviewFolder(m_workFolder, m_folders.previewManifest(m_request.prefix));
    PublishedImages images = ListPublishedImages(m_workFolder, m_previewPlace.folderName);
    if (!images.result.ok())
        return images.result;
    m_leftOut = std::move(images.leftOut);
    m_refused = std::move(images.refused);
    m_groups.reserve(images.groups.size());
    for (PublishedGroup& group : images.groups)
        m_groups.append({std::move(group.name), std::move(group.files)});
    return IoResult::success();
}

IoResult Run::makePreviews()
{
    qsizetype images = 0;
    for (const ImageGroup& group : std::as_const(m_groups))
        images += group.files.size();
    m_progress.stage(images == 1 ? QStringLiteral("making the preview of 1 image")
                                 : QStringLiteral("making the previews of %1 images").arg(images));
    // The last run's record goes with the place, to be let go as soon as the
    // previews are decided.
    m_previews = MakePreviews(std::move(m_previewPlace), m_groups, m_stop);
    if (m_previews.stopped)
        return IoResult::failure(QStringLiteral("Stopped while making the previews"));
    if (!m_previews.foreign.isEmpty()) {
        m_leftOut += m_previews.foreign;
        SortNames(m_leftOut);
    }
    dropImagesOfAnotherFormat();
    std::sort(m_refused.begin(), m_refused.end(), [](const Refusal& a, const Refusal& b) {
        const int folded = QString::compare(a.path, b.path, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.path < b.path;
    });
    return m_previews.result;
}

// An image whose content is not the format its name says is in neither the
// menus nor the archive. The refusals come in the groups' order, so each group
// is walked once, from its last refusal to its first.
void Run::dropImagesOfAnotherFormat()
{
    for (qsizetype r = m_previews.refusals.size() - 1; r >= 0; --r) {
        const PreviewSet::Refusal& refusal = m_previews.refusals.at(r);
        ImageGroup& group = m_groups[refusal.group];
        m_refused.append({group.name + u'/' + group.files.at(refusal.file), refusal.reason});
        group.files.removeAt(refusal.file);
        m_previews.previews[refusal.group].removeAt(refusal.file);
        m_previews.sizes[refusal.group].removeAt(refusal.file);
        if (QStringList& media = m_previews.mediaPreviews[refusal.group]; !media.isEmpty())
            media.removeAt(refusal.file);
    }
    m_previews.refusals.clear();
}

IoResult Run::nameForDirectory()
{
    if (!m_request.directoryNames)
        return IoResult::success();
    // A preview keeps its folder and its type, and takes its image's
    // published name; a Media tab preview adds the edge it was made for.
    const QString mediaMark = u'.' + QString::number(kMediaPreviewEdge);
    auto published = [&](const QStringList& previews, const QString& folder,
                         const QStringList& files, bool media) {
        QStringList paths(previews.size());
        for (qsizetype f = 0; f < previews.size(); ++f) {
            const QString& path = previews.at(f);
            if (path.isEmpty())
                continue;
            paths[f] = path.first(path.indexOf(u'/')) + u'/' + folder + u'/' + files.at(f) +
                       (media ? mediaMark : QString()) + path.sliced(path.lastIndexOf(u'.'));
        }
        return paths;
    };
    for (QList<QStringList>* list :
         {&m_publishedFiles, &m_publishedPreviews, &m_publishedMediaPreviews})
        list->reserve(m_groups.size());
    m_publishedFolders.reserve(m_groups.size());
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const ImageGroup& group = m_groups.at(g);
        const QString folder = DirectoryFolderName(group.name);
        QStringList files;
        files.reserve(group.files.size());
        for (const QString& file : group.files)
            files.append(DirectoryFileName(group.name, file));
        m_publishedPreviews.append(published(m_previews.previews.at(g), folder, files, false));
        m_publishedMediaPreviews.append(
            published(m_previews.mediaPreviews.at(g), folder, files, true));
        m_publishedFolders.append(folder);
        m_publishedFiles.append(std::move(files));
    }
    return IoResult::success();
}

IoResult Run::writeEditorScript()
{
    // Without groups the menu template is never needed, and so never read.
    if (!m_groups.isEmpty()) {
        if (IoResult loaded = load(m_menuRepeater, QStringLiteral("menu_repeater.txt"));
            !loaded.ok()) {
            return loaded;
        }
    }
    const EditorScript script{
        .scriptTemplate = m_buttonsJs.text(),
        .prefix = m_request.prefix,
        .pluginName = m_request.name,
        .menuTemplate = &m_menuRepeater.text(),
        .groups = &m_groups,
        .previews = m_request.directoryNames ? &m_publishedPreviews : &m_previews.previews,
        .sizes = &m_previews.sizes,
        .mediaPreviews =
            m_request.directoryNames ? &m_publishedMediaPreviews : &m_previews.mediaPreviews,
        .publishedFolders = m_request.directoryNames ? &m_publishedFolders : nullptr,
        .publishedFiles = m_request.directoryNames ? &m_publishedFiles : nullptr};
    if (IoResult written = WriteEditorScript(m_workFolder + u'/' + kButtonsJs, script);
        !written.ok())
        return written;
    return m_generated.noteWritten(kButtonsJs);
}

// The buttons show the icon the user chose, else one drawn from the
// plugin's first image that decodes, so that two plugins are told apart; the
// template's own icon only when the plugin has no image. It is published
// with the images, after the script. A large image is drawn from its menu
// preview, which is already twice the icon's size: decoding a photo or a
// scan whole for 40 pixels would take more memory than all the previews.
IoResult Run::writeIcon()
{
    if (IoResult written = drawIcon(); !written.ok())
        return written;
    return m_generated.noteWritten(kIcon);
}

IoResult Run::drawIcon()
{
    const QString target = m_workFolder + u'/' + kIcon;
    if (!m_request.iconFile.isEmpty())
        return WriteButtonIcon(m_request.iconFile, target).result;
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const ImageGroup& group = m_groups[g];
        for (qsizetype f = 0; f < group.files.size(); ++f) {
            const QString image = group.name + u'/' + group.files[f];
            if (m_previews.undecodable.contains(image) || m_previews.tooLarge.contains(image))
                continue;
            const QString& preview = m_previews.previews.value(g).value(f);
            const ButtonIconResult drawn = WriteButtonIcon(
                m_workFolder + u'/' + (preview.isEmpty() ? image : preview), target);
            if (drawn.decoded)
                return drawn.result;
        }
    }
    return copyTemplateIcon();
}

IoResult Run::copyTemplateIcon()
{
    const QString source = m_folders.templateFile(kIcon);
    const QString target = m_workFolder + u'/' + kIcon;
    QByteArray bytes;
    if (IoResult read = ReadRegularFile(source, kTextFileLimit, bytes); !read.ok())
        return read;
    if (bytes.isEmpty())
        return IoResult::failure(
            QStringLiteral("The template %1 is empty").arg(DisplayPath(source)));
    return SaveFileAtomically(target, bytes);
}

IoResult Run::publishFiles()
{
    // The paths are made only now, from lists that nothing needs any more, so
    // that no stage holds the names twice (100,000 images: 10 MB each time).
    if (!m_request.directoryNames) {
        for (ImageGroup& group : m_groups) {
            for (const QString& name : std::as_const(group.files))
                m_published.append(group.name + u'/' + name);
            group.files = QStringList();
        }
        m_previews.previews.clear();
        m_previews.mediaPreviews.clear();
        m_previews.sizes.clear();
        m_published += std::exchange(m_previews.files, QStringList());
        m_published.append(kButtonsJs);
        m_published.append(kIcon);
        return IoResult::success();
    }

    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        ImageGroup& group = m_groups[g];
        for (qsizetype f = 0; f < group.files.size(); ++f) {
            publish(group.name + u'/' + group.files.at(f),
                    m_publishedFolders.at(g) + u'/' + m_publishedFiles.at(g).at(f));
        }
        group.files = QStringList();
    }
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const QStringList& previews = m_previews.previews.at(g);
        const QStringList& media = m_previews.mediaPreviews.at(g);
        for (qsizetype f = 0; f < previews.size(); ++f) {
            if (!previews.at(f).isEmpty())
                publish(previews.at(f), m_publishedPreviews.at(g).at(f));
            if (f < media.size() && !media.at(f).isEmpty())
                publish(media.at(f), m_publishedMediaPreviews.at(g).at(f));
        }
    }
    m_previews = PreviewSet();
    m_publishedPreviews.clear();
    m_publishedMediaPreviews.clear();
    publish(kButtonsJs, kButtonsJs);
    publish(kIcon, kIcon);

    // Every name holds a hash of the name it is made from; should two ever
    // meet, the archive would hold one file for two.
    QSet<QString> seen;
    seen.reserve(m_published.size());
    for (qsizetype i = 0; i < m_published.size(); ++i) {
        const QString key = m_published.at(i).section(u'/', -1).toLower();
        if (seen.contains(key)) {
            const qsizetype first = std::find_if(m_published.cbegin(), m_published.cend(),
                                                 [&](const QString& p) {
                                                     return p.section(u'/', -1).toLower() == key;
                                                 }) -
                                    m_published.cbegin();
            return IoResult::failure(
                QStringLiteral("%1 and %2 would both be published as %3 for the WordPress.org "
                               "directory: rename one of them")
                    .arg(m_sources.at(first), m_sources.at(i), key));
        }
        seen.insert(key);
    }
    return IoResult::success();
}

GenerationOutcome Run::done(const QString& archivePath) const
{
    return {.status = Status::Done,
            .archivePath = archivePath,
            .groupCount = m_groups.size(),
            .leftOut = m_leftOut,
            .undecodableImages = m_previews.undecodable,
            .tooLargeImages = m_previews.tooLarge,
            .refused = m_refused};
}

} // namespace

GenerationOutcome GeneratePlugin(const PluginRequest& request, const AppFolders& folders,
                                 ProcessRunner& runner, const StopRequest& stop,
                                 ProgressReport& progress)
{
    if (const QString refusal = RequestRefusal(request); !refusal.isEmpty())
        return {.status = Status::Refused, .message = refusal};

    const PluginRequest published = PublishedRequest(request);
    Run run(published, folders, progress, stop);
    progress.stage(QStringLiteral("writing the plugin's files"));
    for (IoResult (Run::*step)() :
         {&Run::checkWorkFolder, &Run::writeMainPluginFile, &Run::writeReadme,
          &Run::loadEditorScript, &Run::writeStylesheet, &Run::listImageGroups, &Run::makePreviews,
          &Run::nameForDirectory, &Run::writeEditorScript, &Run::writeIcon, &Run::publishFiles}) {
        if (IoResult done = (run.*step)(); !done.ok())
            return stop.requested() ? GenerationOutcome{.status = Status::Stopped}
                                    : failed(done.message());
    }

    // The digests of the files just written are read back while they are
    // packed; every way out waits for them.
    IoResult digests = IoResult::success();
    const std::unique_ptr<QThread> digesting(
        QThread::create([&run, &digests] { digests = run.recordDigests(); }));
    digesting->start();
    const auto digested = qScopeGuard([&digesting] { digesting->wait(); });

    const QString archiver = FindArchiver(folders.appFolder());
    if (archiver.isEmpty()) {
        return failed(QStringLiteral("Cannot find the 7-Zip archiver 7za: it is neither in %1 "
                                     "nor on the PATH")
                          .arg(DisplayPath(folders.appFolder())));
    }
    // Another plugin's archive of the same name is never replaced.
    const ArchivePath chosen =
        ChooseArchivePath(folders.outputFolder(), ArchiveFileName(request.name), request.prefix);
    const QString& archivePath = chosen.path;
    if (stop.requested())
        return {.status = Status::Stopped};
    // Names that differ from the work folder's are packed from a folder that
    // holds the files under them.
    std::optional<PublishingFolder> renamed;
    if (published.directoryNames) {
        // A file's hard link changes its stamp: the digests are read first.
        digesting->wait();
        renamed.emplace(folders.pluginFolder(), request.prefix);
        if (IoResult filled = renamed->fill(folders.workFolder(request.prefix), run.sourceFiles(),
                                            run.publishedFiles(), stop);
            !filled.ok()) {
            if (stop.requested())
                return {.status = Status::Stopped};
            return failed(filled.message());
        }
    }
    const PackRequest pack{.archiver = archiver,
                           .folder =
                               renamed ? renamed->folder() : folders.workFolder(request.prefix),
                           .files = run.publishedFiles(),
                           .archivePath = archivePath};
    progress.stage(QStringLiteral("packing %1 files with 7-Zip").arg(run.publishedFiles().size()));
    if (IoResult packed = PackFiles(runner, stop, pack); !packed.ok()) {
        if (stop.requested())
            return {.status = Status::Stopped, .message = packed.message()};
        return failed(packed.message());
    }
    digesting->wait();
    if (!digests.ok())
        return failed(digests.message());
    GenerationOutcome done = run.done(archivePath);
    done.emptiedAddresses = HintOnlyAddresses(request);
    done.keptArchive = chosen.keptArchive;
    done.keptArchiveHolds = chosen.keptTopFolder;
    return done;
}

} // namespace corvane
