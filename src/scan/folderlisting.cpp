#include "scan/folderlisting.h"

#include "scan/fileattributes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace corvane {

namespace {

// Every entry, hidden ones, links, pipes and devices included, so that each
// one is either used or named as left out.
QFileInfoList allEntries(const QDir& dir)
{
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Unsorted);
}

bool isLink(const QFileInfo& entry)
{
    return entry.isSymLink() || entry.isJunction();
}

// What QString::compare(Qt::CaseInsensitive) compares, unit by unit: each
// UTF-16 unit folded, and the second unit of a surrogate pair as the folded
// code point of the pair.
void appendFoldedName(QStringView name, std::u32string& folded)
{
    char16_t previous = 0;
    for (const QChar c : name) {
        const char16_t unit = c.unicode();
        // Most names are ASCII, whose folding is plain lower case.
        if (unit < 0x80) {
            folded.push_back(unit >= u'A' && unit <= u'Z' ? char32_t(unit + 0x20) : char32_t(unit));
            previous = unit;
            continue;
        }
        const char32_t point = QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(previous)
                                   ? QChar::surrogateToUcs4(previous, unit)
                                   : char32_t(unit);
        previous = unit;
        folded.push_back(QChar::toCaseFolded(point));
    }
}

#ifndef Q_OS_WIN
// A name as the folder gives its bytes, decoded from the file system's
// encoding; text tells whether it is text there. ASCII is text in every
// encoding: only the other names are decoded.
QString nameText(QByteArrayView bytes, bool& text)
{
    text = true;
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QString name = decoder(bytes);
    text = !decoder.hasError();
    return name;
}
#endif

} // namespace

QStringList UnreadableNames(const QString& folder)
{
    QStringList names;
#ifndef Q_OS_WIN
    // Windows keeps names as UTF-16, which Qt gives back whole.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        bool text = true;
        QString name = nameText(QByteArrayView(entry->d_name), text);
        if (!text)
            names.append(std::move(name));
    }
    ::closedir(dir);
    SortNames(names);
#else
    Q_UNUSED(folder);
#endif
    return names;
}

void SortNames(QStringList& names)
{
    // A sort compares each name about log2(n) times; folding it once, rather
    // than at every comparison, keeps the cost per name nearly flat.
    qsizetype units = 0;
    for (const QString& name : std::as_const(names))
        units += name.size();
    std::u32string folded;
    folded.reserve(units);
    std::vector<qsizetype> starts;
    starts.reserve(names.size() + 1);
    for (const QString& name : std::as_const(names)) {
        starts.push_back(qsizetype(folded.size()));
        appendFoldedName(name, folded);
    }
    starts.push_back(qsizetype(folded.size()));

    struct Key
    {
        std::u32string_view folded;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        keys.push_back(
            {std::u32string_view(folded).substr(starts[i], starts[i + 1] - starts[i]), i});
    }
    std::sort(keys.begin(), keys.end(), [&names](const Key& a, const Key& b) {
        const int order = a.folded.compare(b.folded);
        return order != 0 ? order < 0 : names.at(a.index) < names.at(b.index);
    });

    QStringList sorted;
    sorted.reserve(names.size());
    for (const Key& key : keys)
        sorted.append(std::move(names[key.index]));
    names = std::move(sorted);
}

bool HasImageExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QStringView extension = QStringView(fileName).sliced(dot + 1);
    for (const char16_t* accepted :
         {u"png", u"jpg", u"jpeg", u"jpe", u"gif", u"webp", u"avif", u"bmp", u"ico"}) {
        if (extension.compare(QStringView(accepted), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

WorkFolderEntries ListWorkFolder(const QString& path, const QString& generatedFolder)
{
    WorkFolderEntries entries;
    const QDir dir(path);
    if (!dir.exists())
        return entries;
    for (const QFileInfo& entry : allEntries(dir)) {
        // What the program made itself (the previews) is neither a group nor
        // something the user put there.
        if (!generatedFolder.isEmpty() && entry.fileName() == generatedFolder)
            continue;
        if (entry.isDir() && !isLink(entry) && !IsHiddenOrSystem(entry))
            entries.groups.append(entry.fileName());
        else
            entries.others.append(entry.fileName());
    }
    SortNames(entries.groups);
    SortNames(entries.others);
    entries.unreadable = UnreadableNames(path);
    return entries;
}

GroupFileList ListGroupFiles(const QString& folder)
{
    const QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return {};
    GroupFileList files;
    files.ok = true;
#ifdef Q_OS_WIN
    // One entry at a time: a list of every entry's details would take
    // several times the memory of the names.
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        // isFile() is true for regular files only, and links to them, which
        // are left out first. Windows keeps names as UTF-16, which Qt gives
        // back whole.
        if (!isLink(entry) && entry.isFile() && !IsHiddenOrSystem(entry) &&
            HasImageExtension(entry.fileName()))
            files.names.append(entry.fileName());
        else
            files.leftOut.append(entry.fileName());
    }
#else
    // The entries' types as the folder itself gives them, in one reading:
    // nothing but the names is made, and no entry is looked at again unless
    // the file system does not tell its type.
    DIR* stream = ::opendir(QFile::encodeName(folder).constData());
    if (!stream)
        return {};
    while (const dirent* entry = ::readdir(stream)) {
        const QByteArrayView bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        bool text = true;
        const QString name = nameText(bytes, text);
        if (!text) {
            // No listing by name finds it again.
            files.unreadable.append(name);
            files.leftOut.append(name);
            continue;
        }
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            regular = ::fstatat(::dirfd(stream), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                      S_ISREG(info.st_mode);
        }
        // A name that starts with a dot is a hidden file's.
        if (regular && !name.startsWith(u'.') && HasImageExtension(name))
            files.names.append(name);
        else
            files.leftOut.append(name);
    }
    ::closedir(stream);
    SortNames(files.unreadable);
#endif
    SortNames(files.names);
    SortNames(files.leftOut);
    return files;
}

} // namespace corvane
