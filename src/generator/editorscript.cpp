#include "generator/editorscript.h"

#include "generator/groupmenu.h"
#include "generator/templatefile.h"
#include "textutil/placeholders.h"
#include "textutil/stringtransforms.h"
#include "textutil/textfile.h"

namespace corvane {

namespace {

constexpr QStringView kMenuPlaceholder = u"#REPEATER_MENU#";

class ScriptWriter
{
public:
    ScriptWriter(const QString& path, const EditorScript& script) : m_file(path), m_script(script)
    {
    }

    IoResult write()
    {
        // Every value that enters the script lands inside a single-quoted
        // string. The menus' value only marks where they go; it comes last,
        // so no later placeholder is looked for in the text around it.
        FillPlaceholders(m_script.scriptTemplate,
                         {{u"#PLUGIN_PREFIX#", EscapeJsString(m_script.prefix.toString())},
                          {u"#PLUGIN_NAME#", EscapeJsString(m_script.pluginName.toString())},
                          {kMenuPlaceholder, kMenuPlaceholder}},
                         [this](QStringView run, const PlaceholderValue* entry) {
                             if (entry && entry->placeholder == kMenuPlaceholder)
                                 writeMenus();
                             else
                                 m_file.write(run);
                         });
        return m_file.commit();
    }

private:
    void writeMenus()
    {
        const QList<ImageGroup>& groups = *m_script.groups;
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (i > 0)
                m_file.write(kLineBreak);
            const bool renamed = m_script.publishedFolders != nullptr;
            m_file.write(BuildGroupMenu(*m_script.menuTemplate, groups.at(i).name,
                                        groups.at(i).files, m_script.previews->at(i),
                                        m_script.sizes->at(i), m_script.mediaPreviews->at(i),
                                        renamed ? m_script.publishedFolders->at(i) : QString(),
                                        renamed ? m_script.publishedFiles->at(i) : QStringList()));
        }
    }

    TextFileWriter m_file;
    const EditorScript& m_script;
};

} // namespace

IoResult WriteEditorScript(const QString& path, const EditorScript& script)
{
    return ScriptWriter(path, script).write();
}

} // namespace corvane
