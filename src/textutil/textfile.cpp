/*
 * Reads whole files within a size limit and replaces files through a temporary one, so that a
 * failed write does not leave half a file at the path. ReadTextFile puts UTF-8 decoding on top of
 * ReadRegularFile. SaveTextFile goes through TextFileWriter, which encodes pieces of text and
 * passes the bytes to AtomicFileWriter, which SaveFileAtomically uses directly. The writers keep a
 * failure in their result instead of reporting it at once, so callers write without checking and
 * must look at what commit() returns.
 */
#include "textutil/textfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <filesystem>
#include <system_error>
#include <utility>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

// Looks at the path before opening it, which gives each kind of refusal its own message; a link
// that leads nowhere counts as no such file. The caller's bytes are set only at the very end, so a
// failure leaves them as they were.
IoResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes)
{
    const auto refused = [&path](const QString& cause) {
        return IoResult::failure(
            QStringLiteral("Cannot read %1: %2").arg(DisplayPath(path), cause));
    };
    const QFileInfo info(path);
    if (info.isDir())
        return refused(QStringLiteral("it is a folder, not a file"));
    if (!info.exists())
        return refused(QStringLiteral("no such file"));
    if (!info.isFile())
        return refused(QStringLiteral("it is not a file but a pipe, a socket or a device"));
    QFile file(path);
#ifdef Q_OS_WIN
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
#else
    // Opened without waiting, and looked at once open: what was a file a
    // moment ago may be a pipe now, and opening a pipe waits for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refused(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return refused(QStringLiteral("it is not a file but a pipe, a socket or a device"));
    }
    // From here on the QFile closes the descriptor; until this open succeeds, each way out has to
    // close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(file.errorString());
    }
#endif
    const auto tooLarge = [&] {
        return refused(QStringLiteral("it is larger than %1 MiB").arg(maxBytes / (1024 * 1024)));
    };
    if (file.size() > maxBytes)
        return tooLarge();
    // A file that grows while it is read is still read no further; one byte
    // more than its size tells whether it grew.
    QByteArray read = file.read(qMin(file.size(), maxBytes) + 1);
    if (file.error() != QFileDevice::NoError)
        return refused(file.errorString());
    // With a limit of 100 and a file of 100 bytes, 101 are asked for; getting them all means that
    // the file has grown past the limit.
    if (read.size() > maxBytes)
        return tooLarge();
    bytes = std::move(read);
    return IoResult::success();
}

IoResult ReadTextFile(const QString& path, QString& text)
{
    QByteArray bytes;
    if (IoResult read = ReadRegularFile(path, kTextFileLimit, bytes); !read.ok())
        return read;
    // A byte-order mark is ordinary text here, as in every other byte.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    // The conversion happens on assignment to the QString, so hasError() can only be asked
    // afterwards. As the decoder is stateless, a character cut off at the end of the bytes is an
    // error too, not the start of a later call's text.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError()) {
        return IoResult::failure(QStringLiteral("Cannot read %1: it is not a text file in UTF-8")
                                     .arg(DisplayPath(path)));
    }
    text = std::move(decoded);
    return IoResult::success();
}

IoResult SaveTextFile(const TextBuffer& buffer, const QString& path)
{
    // If the file cannot be opened, the writer remembers it, write() does nothing and commit()
    // returns the failure.
    TextFileWriter writer(path);
    writer.write(buffer.text());
    return writer.commit();
}

IoResult SaveFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter writer(path);
    writer.write(bytes);
    return writer.commit();
}

IoResult SaveFileAtomicallyUnsynced(const QString& path, const QByteArray& bytes)
{
    // Beside the target, so that the rename stays within one folder. Process 4711 saving "state"
    // writes "state.new-4711"; two saves of the same path within one process share that name and
    // must not overlap.
    const QString temporary =
        path + QStringLiteral(".new-") + QString::number(QCoreApplication::applicationPid());
    // A leftover from an earlier process with the same number would make the NewOnly open fail.
    QFile::remove(temporary);
    QFile file(temporary);
    // A new file only: whatever stands at the temporary path is never
    // written through.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), file.errorString()));
    // write() may only fill QFile's buffer; the flush brings out errors such as a full disk before
    // the older file is replaced.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Taken before close(), which clears the error.
        const QString cause = file.errorString();
        file.close();
        QFile::remove(temporary);
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), cause));
    }
    file.close();
    // Replaces the entry at path, a link included, never what a link leads to.
    std::error_code error;
    // Replaces an existing target, which QFile::rename would refuse to do.
    std::filesystem::rename(temporary.toStdU16String(), path.toStdU16String(), error);
    if (error) {
        QFile::remove(temporary);
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2")
                .arg(DisplayPath(path), QString::fromStdString(error.message())));
    }
    return IoResult::success();
}

// A failure on the way leaves m_result failed and the file unopened, and write() and commit() then
// do nothing but keep or return it. A link has to be gone before the open, because QSaveFile would
// follow it and replace the file it leads to.
AtomicFileWriter::AtomicFileWriter(const QString& path) : m_path(path), m_file(path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        m_result =
            IoResult::failure(QStringLiteral("Cannot write %1: the folder %2 does not exist")
                                  .arg(DisplayPath(path), DisplayPath(target.absolutePath())));
        return;
    }
    // A link in the target's place is replaced, never written through.
    if (target.isSymLink() && !QFile::remove(path)) {
        m_result =
            IoResult::failure(QStringLiteral("Cannot replace the link %1").arg(DisplayPath(path)));
        return;
    }
    // The bytes go to a temporary file beside the target, which replaces the
    // target only when every byte was written and flushed; a full disk leaves
    // the older file as it was.
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_result = IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(path), m_file.errorString()));
    }
}

// Gives up the temporary file, so the target can no longer be replaced. It is called only while
// m_result is still a success, which is what keeps the first failure.
void AtomicFileWriter::fail(const QString& cause)
{
    m_file.cancelWriting();
    m_result =
        IoResult::failure(QStringLiteral("Cannot write %1: %2").arg(DisplayPath(m_path), cause));
}

void AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_result.ok() && m_file.write(bytes.data(), bytes.size()) != bytes.size())
        fail(m_file.errorString());
}

// Call it once, after the last write; m_file is closed afterwards.
IoResult AtomicFileWriter::commit()
{
    if (!m_result.ok())
        return m_result;
    if (!m_file.flush()) {
        fail(m_file.errorString());
        return m_result;
    }
    if (!m_file.commit()) {
        return IoResult::failure(
            QStringLiteral("Cannot write %1: %2").arg(DisplayPath(m_path), m_file.errorString()));
    }
    return IoResult::success();
}

// Without the WriteBom flag the encoder writes no byte-order mark. Being stateless, it carries
// nothing from one call to the next, so write() has to keep split pairs together itself.
TextFileWriter::TextFileWriter(const QString& path)
    : m_file(path), m_encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
}

void TextFileWriter::encode(QStringView text)
{
    // requiredSpace() is an upper bound, so only the part up to end holds text. The buffer is kept
    // between pieces to save allocations.
    m_bytes.resize(m_encoder.requiredSpace(text.size()));
    const char* end = m_encoder.appendToBuffer(m_bytes.data(), text);
    m_file.write(QByteArrayView(m_bytes.constData(), end - m_bytes.constData()));
}

// If one piece ends in D83D and the next is DE00 and "b", the first call holds D83D back, and the
// second encodes the pair as the four bytes F0 9F 98 80, then the "b".
void TextFileWriter::write(QStringView text)
{
    // An empty piece leaves a held surrogate waiting, and front() below needs at least one unit.
    if (text.isEmpty())
        return;
    if (m_heldBack != 0) {
        const char16_t high = std::exchange(m_heldBack, 0);
        if (QChar::isLowSurrogate(text.front().unicode())) {
            const char16_t pair[] = {high, text.front().unicode()};
            encode(QStringView(pair, 2));
            text = text.sliced(1);
        } else {
            // No partner came, so the surrogate is encoded alone and becomes a replacement
            // character, as it would in the whole text.
            encode(QStringView(&high, 1));
        }
    }
    if (!text.isEmpty() && QChar::isHighSurrogate(text.back().unicode())) {
        m_heldBack = text.back().unicode();
        text.chop(1);
    }
    if (!text.isEmpty())
        encode(text);
}

IoResult TextFileWriter::commit()
{
    // The text ends here, so a surrogate still held will get no partner. It must go out before the
    // line end.
    if (m_heldBack != 0) {
        const char16_t high = std::exchange(m_heldBack, 0);
        encode(QStringView(&high, 1));
    }
    m_file.write("\r\n");
    return m_file.commit();
}

// The flag matters for folders only: a file counts either way. An empty path or a link that leads
// nowhere gives false.
bool PathExists(const QString& path, bool folderFlag)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return false;
    return info.isDir() ? folderFlag : true;
}

} // namespace corvane
