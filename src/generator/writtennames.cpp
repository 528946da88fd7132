/*
 * Undoes the renaming that publishing did, using the names recorded in buttons.js.
 * ReadWrittenNames scans the script's groups array into pairs of published and written names, with
 * jsLiteral decoding the strings. RestoreWrittenNames then checks each pair by deriving the
 * published name again, and renames the group folders and their files, first in the plugin folder
 * and then in each previews folder.
 */
#include "generator/writtennames.h"

#include "generator/directorynames.h"
#include "previews/previewkind.h"
#include "previews/previews.h"
#include "textutil/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace corvane {

namespace {

// The JavaScript string literal that starts at text[at] (its opening quote),
// unescaped as EscapeJsString escapes; at is left after its closing quote.
std::optional<QString> jsLiteral(const QString& text, qsizetype& at)
{
    // On any failure at is left where it was; it moves only when the closing quote has been found.
    if (at >= text.size() || text.at(at) != u'\'')
        return std::nullopt;
    QString value;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'') {
            at = i + 1;
            return value;
        }
        if (c != u'\\') {
            value += c;
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        const QChar escaped = text.at(i);
        if (escaped == u'r') {
            value += u'\r';
        } else if (escaped == u'n') {
            value += u'\n';
        } else if (escaped == u'u') {
            bool ok = false;
            const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok || i + 4 >= text.size())
                return std::nullopt;
            value += QChar(static_cast<char16_t>(code));
            i += 4;
        } else {
            // Any other escaped character stands for itself, which covers the quote and the
            // backslash.
            value += escaped;
        }
    }
    return std::nullopt;
}

// One segment of a path, as a group folder or an image in it may be named:
// never one that leaves its folder or that the listing would hide.
bool isPlainName(const QString& name)
{
    // The last test looks for a null character.
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(QChar()))
        return false;
#ifdef Q_OS_WIN
    if (name.contains(u'\\'))
        return false;
#endif
    return true;
}

IoResult renamed(const QString& from, const QString& to)
{
    // A missing source or a taken target counts as success, so absent previews are passed over and
    // nothing existing is replaced. It also lets a second run go on after one that failed halfway.
    if (!QFileInfo::exists(from) || QFileInfo::exists(to))
        return IoResult::success();
    if (QDir().rename(from, to))
        return IoResult::success();
    return IoResult::failure(
        QStringLiteral("Cannot rename %1 to %2").arg(DisplayPath(from), DisplayPath(to)));
}

} // namespace

QList<WrittenGroup> ReadWrittenNames(const QString& script)
{
    // The menus are the groups array; nothing else of the script is read.
    static const QString open = QStringLiteral("var groups = [");
    const qsizetype begin = script.indexOf(open);
    if (begin < 0)
        return {};
    const qsizetype end = script.indexOf(u"\n\t];", begin);
    QList<WrittenGroup> groups;
    qsizetype at = begin + open.size();
    // Without the closing bracket the scan runs to the end of the script.
    const qsizetype stop = end < 0 ? script.size() : end;
    while (at < stop) {
        const QChar c = script.at(at);
        // A string that follows none of the known keys is skipped whole, so that text inside it,
        // such as "name: '", is not mistaken for a key.
        if (c == u'\'') {
            if (!jsLiteral(script, at))
                return {};
            continue;
        }
        QStringView rest = QStringView(script).sliced(at, stop - at);
        QStringView key;
        for (QStringView candidate : {u"folder: '", u"name: '", u"value: '"}) {
            if (rest.startsWith(candidate)) {
                key = candidate;
                break;
            }
        }
        if (key.isEmpty()) {
            ++at;
            continue;
        }
        // Stops on the opening quote, which is part of the key and which jsLiteral expects:
        // "folder: '" has nine characters, so at moves on by eight.
        at += key.size() - 1;
        std::optional<QString> value = jsLiteral(script, at);
        // One malformed string discards everything read so far, so callers never get a partial
        // list.
        if (!value)
            return {};
        // The order of the keys decides what a name belongs to. For folder: 'a', name: 'A', value:
        // 'x.png', name: 'X.png', the first name goes to the group, as it has no files yet, and
        // the second to the file just added. Names and values before the first folder are ignored.
        if (key.startsWith(u"folder")) {
            groups.append({.folder = {.published = *value}});
        } else if (groups.isEmpty()) {
            continue;
        } else if (key.startsWith(u"value")) {
            groups.last().files.append({.published = *value});
        } else if (groups.last().files.isEmpty()) {
            groups.last().folder.written = *value;
        } else {
            groups.last().files.last().written = *value;
        }
    }
    return groups;
}

IoResult RestoreWrittenNames(const QString& folder)
{
    QString script;
    if (const IoResult read = ReadTextFile(folder + u"/buttons.js", script); !read.ok())
        return read;
    const QDir root(folder);
    const QString previewBase = kPreviewFolderName.toString();
    const QStringList previewFolders =
        root.entryList({previewBase, previewBase + u"-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    // A preview is named after its image's full file name plus one of these endings, so x.jpg may
    // have x.jpg.png beside others.
    const QString media = u'.' + QString::number(kMediaPreviewEdge);
    const QStringList suffixes{QStringLiteral(".png"), QStringLiteral(".jpg"), media + u".png",
                               media + u".jpg"};

    for (const WrittenGroup& group : ReadWrittenNames(script)) {
        const QString& name = group.folder.written;
        // A group that fails this check is skipped together with its files. An empty written name
        // fails it too.
        if (!isPlainName(name) || DirectoryFolderName(name) != group.folder.published)
            continue;
        // The empty place is the plugin folder itself.
        QStringList places{QString()};
        for (const QString& previews : previewFolders)
            places.append(previews + u'/');
        for (const QString& place : places) {
            const QString from = root.filePath(place + group.folder.published);
            const QString to = root.filePath(place + name);
            // The folder moves before its files, which are therefore looked for under its written
            // name below.
            if (IoResult moved = renamed(from, to); !moved.ok())
                return moved;
            for (const WrittenName& file : group.files) {
                // The published file name is derived from the group's written name as well as the
                // file's, so both must match the record.
                if (!isPlainName(file.written) ||
                    DirectoryFileName(name, file.written) != file.published)
                    continue;
                // Images keep their bare name, while for previews every ending is tried and
                // renamed ignores those that do not exist.
                const QStringList endings = place.isEmpty() ? QStringList{QString()} : suffixes;
                for (const QString& ending : endings) {
                    if (IoResult moved = renamed(to + u'/' + file.published + ending,
                                                 to + u'/' + file.written + ending);
                        !moved.ok())
                        return moved;
                }
            }
        }
    }
    return IoResult::success();
}

} // namespace corvane
