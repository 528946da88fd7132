/*
 * Copies a folder tree entry by entry and tells whether a source folder and a folder to be written
 * overlap. CopyFolderContents checks the source, makes the target and hands both to a Copier,
 * which walks the tree by recursion and writes failures, a stop and skipped entries straight into
 * the caller's FolderCopy. The bool that its methods return only says whether to go on.
 * CopyFolderContents does not call OverlapRefusal: a caller that needs that check makes it before
 * the copy.
 */
#include "workspace/imagecopy.h"

#include "scan/fileattributes.h"
#include "textutil/characters.h"
#include "workspace/windowsnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Both buffers of a Copier have this size, and copyFile looks at the stop request once per piece,
// so it also bounds how much is still copied after a stop.
constexpr qsizetype kPiece = 1024 * 1024;

// Links are resolved only for a path that exists: canonicalFilePath is empty for any other, and
// the cleaned absolute path then stands in.
QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

// Equal paths count as inside. The slash added to outer keeps neighbours apart: "/a/plugin" starts
// with "/a/plug" but not with "/a/plug/". A root such as "/" already ends in one and gets no
// second.
bool isInside(const QString& inner, const QString& outer)
{
    const Qt::CaseSensitivity cs =
#ifdef Q_OS_WIN
        Qt::CaseInsensitive;
#else
        Qt::CaseSensitive;
#endif
    if (inner.compare(outer, cs) == 0)
        return true;
    const QString folder = outer.endsWith(u'/') ? outer : outer + u'/';
    return inner.startsWith(folder, cs);
}

// The name as text, or an empty text when the file system's bytes are not
// text in its encoding.
QString decodedName(const fs::path& name)
{
#ifdef Q_OS_WIN
    const QString text = QString::fromStdWString(name.native());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate and the low one after it are one character, and both are stepped over.
        // One without its partner makes the whole name unreadable.
        if (text.at(i).isSurrogate()) {
            if (!text.at(i).isHighSurrogate() || i + 1 >= text.size() ||
                !text.at(i + 1).isLowSurrogate())
                return {};
            ++i;
        }
    }
    return text;
#else
    QStringDecoder decoder(QStringConverter::System);
    const QString text = decoder.decode(QByteArrayView(name.native()));
    // Bad bytes do not stop the decoder, they only set its error flag; without this look a text
    // with replaced characters would pass for the name.
    return decoder.hasError() ? QString() : text;
#endif
}

// Serves the note about a name that decodedName gave up. Bytes that are no UTF-8 show as
// replacement characters, so the result is for reading, not for opening the entry.
QString shownRaw(const fs::path& name)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(name.native());
#else
    return QString::fromUtf8(name.native());
#endif
}

QString describe(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

QString displayPath(const fs::path& path)
{
    return DisplayPath(QString::fromStdU16String(path.u16string()));
}

// One run of the copy. It keeps references to the stop request and the outcome, so both must
// outlive it. All levels of the recursion share its two buffers, which works because copyFile is
// done with them before the next entry begins.
class Copier
{
public:
    Copier(const StopRequest& stop, FolderCopy& outcome) : m_stop(stop), m_outcome(outcome) {}

    // False when the copy has to end: a failure, or a stop request.
    bool copyFolder(const fs::path& from, const fs::path& to, const QString& relative)
    {
        std::error_code error;
        fs::directory_iterator it(from, error);
        if (error)
            return fail(
                QStringLiteral("Cannot list %1: %2").arg(displayPath(from), describe(error)));
        // increment reports through error, where ++ would throw. A failed step turns the iterator
        // into the end one, so the loop just ends, and the check behind it tells a failure from
        // the real end of the list.
        for (; it != fs::directory_iterator(); it.increment(error)) {
            const fs::directory_entry& entry = *it;
            if (m_stop.requested()) {
                m_outcome.stopped = true;
                return false;
            }
            const fs::path name = entry.path().filename();
            const QString text = decodedName(name);
            if (text.isEmpty()) {
                skip(relative + shownRaw(name),
                     QStringLiteral("its name cannot be read as text in the file system's "
                                    "encoding"));
                continue;
            }
            const QString path = relative + text;
#ifdef Q_OS_WIN
            // Read or written by this name, the entry would be another file
            // or a device.
            if (const QString reason = WhyWindowsCannotHold(text); !reason.isEmpty()) {
                skip(path, QStringLiteral("its name cannot be held on Windows: %1").arg(reason));
                continue;
            }
#endif
            // The type of the entry itself: a link is never followed.
            const fs::file_status status = entry.symlink_status(error);
            if (error)
                return fail(QStringLiteral("Cannot read %1: %2").arg(path, describe(error)));
            // Joined from the raw name; the decoded text serves the messages and the name checks.
            const fs::path target = to / name;
            switch (status.type()) {
            case fs::file_type::directory:
                // A folder that is already there is no error, so its contents are merged with the
                // source's.
                fs::create_directory(target, error);
                if (error)
                    return fail(QStringLiteral("Cannot create the folder %1: %2")
                                    .arg(displayPath(target), describe(error)));
                // The slash makes the path a prefix for the level below: "G/" and "a.png" give
                // "G/a.png" in notes. On false the outcome already holds the cause, so it is only
                // passed up.
                if (!copyFolder(entry.path(), target, path + u'/'))
                    return false;
                break;
            case fs::file_type::regular:
                if (!copyFile(entry.path(), target, path))
                    return false;
                break;
            case fs::file_type::symlink:
                skip(path, QStringLiteral("a symbolic link"));
                break;
            default:
                skip(path, QStringLiteral("not a file or folder (a pipe, socket or device)"));
                break;
            }
        }
        if (error)
            return fail(
                QStringLiteral("Cannot list %1: %2").arg(displayPath(from), describe(error)));
        return true;
    }

private:
    // In pieces, so that a stop request ends even the copy of a large file
    // within moments; the part copied so far is removed. Pieces of zeros are
    // skipped, not written: a sparse file stays sparse.
    bool copyFile(const fs::path& from, const fs::path& to, const QString& path)
    {
        // Not looked at after the calls that set it: a target that does not exist yet sets it too,
        // and an obstacle that matters shows when the target is opened.
        std::error_code error;
        // A link already in the target's place is replaced, not written through.
        if (fs::is_symlink(fs::symlink_status(to, error)))
            fs::remove(to, error);
        const QString target = QString::fromStdU16String(to.u16string());
        const auto failed = [&](const QString& cause) {
            return fail(
                QStringLiteral("Cannot copy %1 to %2: %3").arg(path, displayPath(to), cause));
        };
        QFile in(QString::fromStdU16String(from.u16string()));
        if (!in.open(QIODevice::ReadOnly))
            return failed(in.errorString());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return failed(out.errorString());
        qint64 copied = 0;
        bool endsInHole = false;
        for (;;) {
            // Asked before every read, the first included. remove closes the file before deleting
            // it, which Windows needs.
            if (m_stop.requested()) {
                out.remove();
                m_outcome.stopped = true;
                return false;
            }
            const qint64 read = in.read(m_buffer.data(), m_buffer.size());
            if (read < 0)
                return failed(in.errorString());
            if (read == 0)
                break;
            // Only the bytes just read are compared: the last piece may be shorter, and the rest
            // of the buffer still holds older data.
            const bool zeros =
                std::memcmp(m_buffer.constData(), m_zeros.constData(), std::size_t(read)) == 0;
            // Seeking beyond the end leaves a gap that reads back as zeros. Of a 3 MiB file with
            // an empty middle, the first piece is written at 0, the second only moves the position
            // to 2 MiB, and the third is written there.
            if (zeros ? !out.seek(copied + read) : out.write(m_buffer.constData(), read) != read) {
                return failed(out.errorString());
            }
            copied += read;
            endsInHole = zeros;
        }
        // A seek alone does not lengthen a file: 1 MiB of data followed by 1 MiB of zeros would
        // end at 1 MiB without the resize. The flush brings out write errors, such as a full disk,
        // that buffering has held back.
        if ((endsInHole && !out.resize(copied)) || !out.flush())
            return failed(out.errorString());
        // An error here does not fail the copy: the contents are already complete.
        fs::permissions(to, fs::status(from, error).permissions(), error);
        return true;
    }

    void skip(const QString& path, const QString& reason)
    {
        // A name with a line break still fits on the note's one line.
        m_outcome.skipped.append(u'"' + OnOneLine(path) + u"\" (" + reason + u')');
    }

    // Returns false so that a caller can record the failure and end the copy in one statement.
    bool fail(const QString& message)
    {
        m_outcome.result = IoResult::failure(message);
        return false;
    }

    const StopRequest& m_stop;
    FolderCopy& m_outcome;
    QByteArray m_buffer = QByteArray(kPiece, Qt::Uninitialized);
    const QByteArray m_zeros = QByteArray(kPiece, '\0');
};

} // namespace

// Whether path, or a folder on the way to it, is the folder of that identity:
// the same folder by another path too (a bind mount, a mapped drive, another
// spelling of its name), which no comparison of paths can tell.
bool liesWithin(const QString& path, const FileIdentity& folder)
{
    if (!folder.exists)
        return false;
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (;;) {
        if (ReadFileIdentity(current, Links::Follow) == folder)
            return true;
        // The parent of a root is the root itself, which ends the walk: "/a/b" is tried, then
        // "/a", then "/".
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current)
            return false;
        current = parent;
    }
}

QString OverlapRefusal(const QString& source, const QString& folder, const QString& folderKind)
{
    const QString from = comparablePath(source);
    const QString app = comparablePath(folder);
    // The paths are compared first, then the identities of the source and each folder above it. A
    // source that is the folder itself is caught here, so it gets the message about lying inside.
    if (isInside(from, app) || liesWithin(source, ReadFileIdentity(folder, Links::Follow))) {
        return QStringLiteral("The images folder %1 lies inside the %2 %3: give a folder outside "
                              "it")
            .arg(DisplayPath(source), folderKind, DisplayPath(folder));
    }
    // The same two tests with the roles swapped: now the folder is the one looked for inside the
    // source.
    if (isInside(app, from) || liesWithin(folder, ReadFileIdentity(source, Links::Follow))) {
        return QStringLiteral("The images folder %1 contains the %2 %3: give a folder that holds "
                              "only your image groups")
            .arg(DisplayPath(source), folderKind, DisplayPath(folder));
    }
    return {};
}

FolderCopy CopyFolderContents(const QString& source, const QString& target, const StopRequest& stop)
{
    FolderCopy outcome;
    // Follows a link, so a source that is itself a link to a folder is copied; links found inside
    // it are skipped.
    const QFileInfo from(source);
    if (!from.isDir()) {
        outcome.result = IoResult::failure(
            from.exists()
                ? QStringLiteral("The images folder %1 is not a folder").arg(DisplayPath(source))
                : QStringLiteral("The images folder %1 does not exist").arg(DisplayPath(source)));
        return outcome;
    }
    if (!QDir().mkpath(target)) {
        outcome.result = IoResult::failure(
            QStringLiteral("Cannot create the work folder %1").arg(DisplayPath(target)));
        return outcome;
    }
    Copier copier(stop, outcome);
    // The returned bool can be dropped, since the copier has put all that it says into outcome.
    copier.copyFolder(fs::path(source.toStdU16String()), fs::path(target.toStdU16String()), {});
    return outcome;
}

} // namespace corvane
