/*
 * Unpacks a ZIP with an external archiver and checks both ends of the run. Entry names are judged
 * from the central directory before anything is written, and the resulting tree is compared with
 * the directory's file names afterwards. ExtractArchive drives this order, with
 * UnsafeArchiveEntries as the gate and ArchiveFileNames as the source of the expected names. Past
 * the gate, every failure leaves through one lambda that deletes the target folder.
 */
#include "archive/archiveextract.h"

#include "archive/zipdirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <system_error>

namespace corvane {

namespace {

namespace fs = std::filesystem;

// Why one entry's name could land outside the folder it is unpacked into, or
// be read as another name; empty when it is a plain relative path.
QString unsafeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return QStringLiteral("an absolute path");
    // Windows takes a backslash for a separator, so "a\..\b" would be a single harmless-looking
    // segment to the split at "/" below.
    if (name.contains(u'\\'))
        return QStringLiteral("a backslash");
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("a control character");
#ifdef Q_OS_WIN
        if (QStringView(u":*?\"<>|").contains(c))
            return QStringLiteral("a character that a Windows file name may not hold");
#endif
    }
    QStringView rest(name);
    // One trailing slash marks a folder and is dropped: "a/b/" is judged as "a" and "b". "a//"
    // still leaves an empty segment and is refused.
    if (rest.endsWith(u'/'))
        rest.chop(1);
    for (const QStringView segment : rest.split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return QStringLiteral("an empty, \".\" or \"..\" segment");
    }
    return {};
}

// Quotes a name for a message, with control characters replaced so that an entry's name cannot
// break up the line it is shown in.
QString shown(const QString& name)
{
    QString text = name;
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    }
    return u'"' + text + u'"';
}

} // namespace

QString UnsafeArchiveEntries(const QString& path)
{
    const ZipDirectory directory = ReadZipDirectory(path);
    if (!directory.error.isEmpty())
        return QStringLiteral("it is no ZIP archive (%1)").arg(directory.error);
    for (const ZipEntry& entry : directory.entries) {
        const QString name = entry.name();
        if (entry.isLink)
            return QStringLiteral("its entry %1 is a symbolic link").arg(shown(name));
        if (const QString why = unsafeName(name); !why.isEmpty())
            return QStringLiteral("the name of its entry %1 holds %2").arg(shown(name), why);
    }
    return {};
}

QStringList ArchiveFileNames(const QString& path)
{
    QStringList names;
    // The loop's reference to entries keeps the whole temporary directory alive until the loop
    // ends. Its error is not looked at, and links are listed like files.
    for (const ZipEntry& entry : ReadZipDirectory(path).entries) {
        if (!entry.isFolder)
            names.append(entry.name());
    }
    return names;
}

IoResult ExtractArchive(ProcessRunner& runner, const StopRequest& stop, const QString& archiver,
                        const QString& archive, const QString& target)
{
    // This comes before the target is created or fail can run, so a refused archive leaves the
    // disk as it was.
    if (const QString unsafe = UnsafeArchiveEntries(archive); !unsafe.isEmpty()) {
        return IoResult::failure(
            QStringLiteral("Cannot unpack %1: %2").arg(DisplayPath(archive), unsafe));
    }
    // Removes the whole target, including what it held before the call, since mkpath also succeeds
    // on an existing folder.
    const auto fail = [&](const QString& message) {
        QDir(target).removeRecursively();
        return IoResult::failure(message);
    };
    if (!QDir().mkpath(target))
        return fail(QStringLiteral("Cannot create the folder %1").arg(DisplayPath(target)));
    // -snl is not given: links are refused above, and what 7-Zip made is
    // looked at below all the same.
    const ProcessResult result =
        runner.run({archiver,
                    {QStringLiteral("x"), QStringLiteral("-tzip"), QStringLiteral("-y"),
                     u"-o" + QDir::toNativeSeparators(target), QStringLiteral("--"),
                     QDir::toNativeSeparators(archive)},
                    {}},
                   stop);
    // The stop is asked for once more because it may have come after the archiver ended by itself.
    if (result.stopped || stop.requested())
        return fail(QStringLiteral("Unpacking %1 was stopped").arg(DisplayPath(archive)));
    // Any exit code but 0 counts as a failure, including 7-Zip's 1, which stands for a warning.
    if (!result.started || result.crashed || result.exitCode != 0) {
        QString cause = result.started ? QStringLiteral("exit code %1").arg(result.exitCode)
                                       : QStringLiteral("it could not be started");
        if (!result.errorText.trimmed().isEmpty())
            cause += u": " + result.errorText.trimmed();
        return fail(QStringLiteral("The archiver %1 could not unpack %2 (%3)")
                        .arg(DisplayPath(archiver), DisplayPath(archive), cause));
    }

    const QStringList listed = ArchiveFileNames(archive);
    const QSet<QString> expected(listed.begin(), listed.end());
    std::error_code error;
    const fs::path root(target.toStdU16String());
    // With an error code the iterator does not throw but becomes the end iterator, so the loop
    // stops and the error is reported after it.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        // The status is that of the link itself, not of its target, so a link fails the test for a
        // regular file below.
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        // The generic form has "/" between segments on every platform, as the names in the archive
        // do.
        const QString relative =
            QString::fromStdU16String(it->path().lexically_relative(root).generic_u16string());
        // Folders are not compared, since an archive may list "a/b.php" without an entry for "a/".
        if (fs::is_directory(status))
            continue;
        if (!fs::is_regular_file(status) || !expected.contains(relative)) {
            return fail(QStringLiteral("Unpacking %1 gave %2, which the archive does not list as "
                                       "a file")
                            .arg(DisplayPath(archive), shown(relative)));
        }
    }
    if (error) {
        return fail(QStringLiteral("Cannot look at what %1 unpacked into %2: %3")
                        .arg(DisplayPath(archive), DisplayPath(target),
                             QString::fromStdString(error.message())));
    }
    return IoResult::success();
}

} // namespace corvane
