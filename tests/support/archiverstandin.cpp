/*
 * Answers an archiver call inside the test process by writing a ZIP directory that has no file
 * data behind it. The call's arguments yield the archive path and the names to add, and entries
 * already in the archive are read back first. Names and checksums travel as two lists matched by
 * index, which are then encoded and written over the old file. Nothing stays in memory between
 * calls, so the archive on disk carries what earlier calls added.
 */
#include "archiverstandin.h"

#include "archive/zipdirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace corvane::test {

namespace {

// Appends the lowest size bytes of value, least significant first as ZIP wants, and drops the
// higher ones: 0x0314 in 2 bytes becomes 14 03.
void put(QByteArray& out, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

QString archiveArgument(const QStringList& arguments)
{
    // Index 0 holds the command, such as "a", which would otherwise pass for the archive path.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--")
            break;
        if (!argument.startsWith(u'-') && !argument.startsWith(u'@'))
            return QDir::fromNativeSeparators(argument);
    }
    return {};
}

} // namespace

QByteArray ZipDirectoryBytes(const QStringList& names, bool forceZip64, const QStringList& links,
                             const QList<FileChecksum>& contents)
{
    QByteArray directory;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QByteArray raw = names.at(i).toUtf8();
        const FileChecksum content = i < contents.size() ? contents.at(i) : FileChecksum();
        put(directory, 0x02014b50, 4);
        put(directory, 0x0314, 2); // made by Unix, version 2.0
        put(directory, 20, 2);
        put(directory, 1 << 11, 2); // UTF-8 name
        put(directory, 0, 2);       // stored
        put(directory, 0, 4);       // time and date
        put(directory, content.crc, 4);
        put(directory, 0, 4);
        put(directory, content.size, 4);
        put(directory, static_cast<quint64>(raw.size()), 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        put(directory, 0, 2);
        // The upper 16 bits hold the Unix mode with its type bits: 0120777 is a symbolic link,
        // 0100644 a regular file.
        put(directory, quint64(links.contains(names.at(i)) ? 0120777 : 0100644) << 16, 4);
        put(directory, 0, 4);
        directory += raw;
    }
    // 0xffff in the 16-bit count field is itself the ZIP64 marker, so 65535 names already need the
    // larger records.
    const bool zip64 = forceZip64 || names.size() >= 0xffff;
    QByteArray out = directory;
    const quint64 count = static_cast<quint64>(names.size());
    if (zip64) {
        const quint64 recordOffset = static_cast<quint64>(directory.size());
        put(out, 0x06064b50, 4);
        // The size of this record after this field: 2 + 2 + 4 + 4 + 4 * 8 = 44 bytes.
        put(out, 44, 8);
        put(out, 45, 2);
        put(out, 45, 2);
        put(out, 0, 4);
        put(out, 0, 4);
        put(out, count, 8);
        put(out, count, 8);
        put(out, static_cast<quint64>(directory.size()), 8);
        put(out, 0, 8);
        put(out, 0x07064b50, 4);
        put(out, 0, 4);
        put(out, recordOffset, 8);
        put(out, 1, 4);
    }
    put(out, 0x06054b50, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, zip64 ? 0xffff : count, 2);
    put(out, zip64 ? 0xffff : count, 2);
    put(out, zip64 ? 0xffffffff : static_cast<quint64>(directory.size()), 4);
    put(out, zip64 ? 0xffffffff : 0, 4);
    put(out, 0, 2);
    return out;
}

QStringList NamesAskedFor(const ProcessCall& call)
{
    QStringList names;
    bool afterSwitches = false;
    for (const QString& argument : call.arguments) {
        // Tested first, so that a name after "--" is taken as it stands even if it begins with '@'
        // or is "--" itself.
        if (afterSwitches) {
            names.append(argument);
        } else if (argument == u"--") {
            afterSwitches = true;
        } else if (argument.startsWith(u'@')) {
            QFile list(QDir::fromNativeSeparators(argument.mid(1)));
            if (list.open(QIODevice::ReadOnly)) {
                for (const QByteArray& line : list.readAll().split('\n')) {
                    if (!line.isEmpty())
                        names.append(QString::fromUtf8(line));
                }
            }
        }
    }
    return names;
}

ProcessResult WriteAskedForArchive(const ProcessCall& call)
{
    ProcessResult result;
    result.started = true;
    const QString archive = archiveArgument(call.arguments);
    QStringList names;
    QList<FileChecksum> contents;
    // The old entries have to be read before the file is opened for writing, which truncates it.
    if (QFileInfo::exists(archive)) {
        for (const ZipEntry& entry : ReadZipDirectory(archive).entries) {
            names.append(entry.name());
            contents.append({entry.size, entry.crc, true});
        }
    }
    const QStringList asked = NamesAskedFor(call);
    QStringList paths;
    for (const QString& name : asked)
        paths.append(call.workingDirectory.isEmpty() ? name : call.workingDirectory + u'/' + name);
    // Asked names follow the old ones, in the same order as their checksums; a name already
    // present gets a second entry.
    names += asked;
    for (const FileChecksum& checksum : ChecksumFiles(paths))
        contents.append(checksum);
    QFile file(archive);
    if (archive.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ZipDirectoryBytes(names, false, {}, contents)) < 0) {
        result.exitCode = 2;
        return result;
    }
    result.exitCode = 0;
    return result;
}

} // namespace corvane::test
