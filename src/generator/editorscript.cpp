#include "generator/editorscript.h"

#include "base/parallelwork.h"
#include "generator/groupmenu.h"
#include "generator/templatefile.h"
#include "textutil/placeholders.h"
#include "textutil/stringtransforms.h"
#include "textutil/textfile.h"

#include <QThread>
#include <algorithm>

namespace corvane {

namespace {

constexpr QStringView kMenuPlaceholder = u"#REPEATER_MENU#";

// Building a menu (escaping every name, the rows joined) takes several times
// as long as writing it out.
constexpr qsizetype kMenuBuilders = 4;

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
    QString menuOf(qsizetype i) const
    {
        const QList<ImageGroup>& groups = *m_script.groups;
        const bool renamed = m_script.publishedFolders != nullptr;
        return BuildGroupMenu(*m_script.menuTemplate, groups.at(i).name, groups.at(i).files,
                              m_script.previews->at(i), m_script.sizes->at(i),
                              m_script.mediaPreviews->at(i),
                              renamed ? m_script.publishedFolders->at(i) : QString(),
                              renamed ? m_script.publishedFiles->at(i) : QStringList());
    }

    // The menus are built on a few threads and written here in the groups'
    // order, each as soon as it and those before it are built; the script is
    // still never whole in memory.
    void writeMenus()
    {
        const qsizetype count = m_script.groups->size();
        const qsizetype builders =
            std::min<qsizetype>({count, kMenuBuilders, std::max(1, QThread::idealThreadCount())});
        MakeInOrder<QString>(
            count, builders, [this](qsizetype i) { return menuOf(i); },
            [this](qsizetype i, QString menu) {
                if (i > 0)
                    m_file.write(kLineBreak);
                m_file.write(menu);
            });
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
