#include "generator/generation.h"

#include "generator/archive.h"
#include "generator/groupmenu.h"
#include "generator/pluginheader.h"
#include "generator/previews.h"
#include "scan/folderlisting.h"
#include "textutil/stringtransforms.h"
#include "textutil/textbuffer.h"
#include "textutil/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane {

namespace {

using Status = GenerationOutcome::Status;

GenerationOutcome failed(const QString& message)
{
    return {Status::Failed, message, {}, {}};
}

// The working state of one run: the five text buffers and the folders.
class Run
{
public:
    Run(const PluginRequest& request, const AppFolders& folders)
        : m_request(request), m_folders(folders)
    {
    }

    IoResult writeMainPluginFile();
    IoResult writeEditorScriptAndStylesheet();
    IoResult copyIcon();
    const PreviewSet& previews() const { return m_previews; }

private:
    IoResult load(TextBuffer& buffer, const QString& templateName)
    {
        return LoadTextFile(buffer, m_folders.templateFile(templateName));
    }
    IoResult save(const TextBuffer& buffer, const QString& fileName)
    {
        return SaveTextFile(buffer, m_folders.workFile(m_request.prefix, fileName));
    }
    static void replace(TextBuffer& buffer, const QString& placeholder, const QString& value)
    {
        buffer.setText(ReplaceAll(buffer.text(), placeholder, value));
    }
    IoResult buildGroupMenus(const QStringList& groups);

    const PluginRequest& m_request;
    const AppFolders& m_folders;
    TextBuffer m_pluginPhp{QStringLiteral("txtPlugin_php")};
    TextBuffer m_branding{QStringLiteral("txtBranding")};
    TextBuffer m_buttonsJs{QStringLiteral("txtButtons_js")};
    TextBuffer m_css{QStringLiteral("txtCSS")};
    TextBuffer m_menuRepeater{QStringLiteral("txtMenuRepeater")};
    PreviewSet m_previews;
};

IoResult Run::writeMainPluginFile()
{
    const PluginRequest& r = m_request;
    const QString header = BuildPluginHeader(r.name, r.uri, r.description, r.version, r.author,
                                             r.authorUrl, r.license);
    if (IoResult loaded = load(m_pluginPhp, QStringLiteral("plugin.php")); !loaded.ok())
        return loaded;

    QString brandingBlock;
    if (r.addBranding) {
        if (IoResult loaded = load(m_branding, QStringLiteral("branding.txt")); !loaded.ok())
            return loaded;
        // The template holds both values inside single-quoted PHP strings.
        replace(m_branding, QStringLiteral("#BRAND_IMAGE_URL#"),
                EscapePhpSingleQuoted(r.bannerUrl));
        replace(m_branding, QStringLiteral("#BRAND_TARGET_URL#"),
                EscapePhpSingleQuoted(r.bannerLinkTo));
        brandingBlock = m_branding.text();
    }

    replace(m_pluginPhp, QStringLiteral("#BRANDING#"), brandingBlock);
    replace(m_pluginPhp, QStringLiteral("#PLUGIN_PREFIX#"), r.prefix);
    replace(m_pluginPhp, QStringLiteral("#PLUGIN_HEADER#"), header);
    return save(m_pluginPhp, QStringLiteral("plugin.php"));
}

IoResult Run::writeEditorScriptAndStylesheet()
{
    const QStringList groups = ListSubDirs(m_folders.workFolder(m_request.prefix));

    if (IoResult loaded = load(m_buttonsJs, QStringLiteral("buttons.js")); !loaded.ok())
        return loaded;
    // Every value that enters the script lands inside a single-quoted string.
    replace(m_buttonsJs, QStringLiteral("#PLUGIN_PREFIX#"), EscapeJsString(m_request.prefix));
    replace(m_buttonsJs, QStringLiteral("#PLUGIN_NAME#"), EscapeJsString(m_request.name));

    if (IoResult loaded = load(m_css, QStringLiteral("style.css")); !loaded.ok())
        return loaded;
    replace(m_css, QStringLiteral("#PLUGIN_PREFIX#"), m_request.prefix);
    if (IoResult saved = save(m_css, QStringLiteral("style.css")); !saved.ok())
        return saved;

    if (IoResult built = buildGroupMenus(groups); !built.ok())
        return built;
    return save(m_buttonsJs, QStringLiteral("buttons.js"));
}

IoResult Run::buildGroupMenus(const QStringList& groups)
{
    QList<ImageGroup> listed;
    listed.reserve(groups.size());
    for (const QString& group : groups) {
        const QString folder = m_folders.workFolder(m_request.prefix) + u'/' + group;
        GroupFileList files = ListGroupFiles(folder);
        if (!files.ok) {
            return IoResult::failure(
                QStringLiteral("Cannot list the image group folder %1").arg(DisplayPath(folder)));
        }
        listed.append({group, std::move(files.names)});
    }

    m_previews = MakePreviews(m_folders.workFolder(m_request.prefix), listed);
    if (!m_previews.result.ok())
        return m_previews.result;

    // The menus are joined first and go in with one pass, so that the growing
    // script is never searched again and no group or file name is taken for
    // a placeholder.
    QString menus;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (IoResult loaded = load(m_menuRepeater, QStringLiteral("menu_repeater.txt"));
            !loaded.ok()) {
            return loaded;
        }
        m_menuRepeater.setText(BuildGroupMenu(m_menuRepeater.text(), listed.at(i).name,
                                              listed.at(i).files, m_previews.previews.at(i)));
        if (i > 0)
            menus += kLineBreak;
        menus += m_menuRepeater.text();
    }
    replace(m_buttonsJs, QStringLiteral("#REPEATER_MENU#"), menus);
    return IoResult::success();
}

IoResult Run::copyIcon()
{
    const QString source = m_folders.templateFile(QStringLiteral("custom-icon.png"));
    const QString target = m_folders.workFile(m_request.prefix, QStringLiteral("custom-icon.png"));
    if (!QFileInfo(source).isFile())
        return IoResult::failure(
            QStringLiteral("Cannot read %1: no such file").arg(DisplayPath(source)));
    // QFile::copy never overwrites; an icon from an earlier run is replaced.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return IoResult::failure(QStringLiteral("Cannot replace %1").arg(DisplayPath(target)));
    QFile file(source);
    if (!file.copy(target)) {
        return IoResult::failure(
            QStringLiteral("Cannot copy %1 to %2: %3")
                .arg(DisplayPath(source), DisplayPath(target), file.errorString()));
    }
    return IoResult::success();
}

} // namespace

GenerationOutcome GeneratePlugin(const PluginRequest& request, const AppFolders& folders,
                                 ProcessRunner& runner)
{
    if (!IsComplete(request))
        return {Status::Refused, QString::fromUtf16(kIncompleteMessage), {}, {}};

    Run run(request, folders);
    if (IoResult step = run.writeMainPluginFile(); !step.ok())
        return failed(step.message());
    if (IoResult step = run.writeEditorScriptAndStylesheet(); !step.ok())
        return failed(step.message());
    if (IoResult step = run.copyIcon(); !step.ok())
        return failed(step.message());

    const QString archiver = FindArchiver(folders.appFolder());
    if (archiver.isEmpty()) {
        return failed(QStringLiteral("Cannot find the 7-Zip archiver 7za: it is neither in %1 "
                                     "nor on the PATH")
                          .arg(DisplayPath(folders.appFolder())));
    }
    const QString archivePath = folders.outputFolder() + u'/' + ArchiveFileName(request.name);
    if (IoResult packed =
            PackFolder(runner, archiver, folders.workFolder(request.prefix), archivePath);
        !packed.ok()) {
        return failed(packed.message());
    }
    return {Status::Done, {}, archivePath, run.previews().undecodable};
}

} // namespace corvane
