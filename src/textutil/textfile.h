#pragma once

#include "base/ioresult.h"
#include "textutil/textbuffer.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

namespace corvane {

// Corvane's text files (templates and the generated plugin) are UTF-8 on every
// platform: the system's code page on Linux, and on Windows the only encoding
// that holds every name WordPress can show.

// The most that Corvane reads of a text file: far more than any template or
// plugin.php holds, far less than what would exhaust the memory.
inline constexpr qint64 kTextFileLimit = 64 * 1024 * 1024;

// Reads the whole of a regular file (or of the regular file a link leads to)
// of at most maxBytes. A folder, a pipe, a socket, a device or a larger file
// fails without being read, naming the file: none of them can block the run
// or fill the memory.
IoResult ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);

// Reads a file's text, decoded from UTF-8, as ReadRegularFile reads it, of at
// most kTextFileLimit bytes. Bytes that are not UTF-8 fail; on failure text
// is unchanged.
IoResult ReadTextFile(const QString& path, QString& text);

// Writes the buffer's text followed by one CR LF, in UTF-8 without a
// byte-order mark, replacing the file. The file is replaced only when every byte was written.
IoResult SaveTextFile(const TextBuffer& buffer, const QString& path);

// Writes bytes to path through a temporary file that replaces the file only
// once every byte was written and flushed without error.
IoResult SaveFileAtomically(const QString& path, const QByteArray& bytes);

// SaveFileAtomically without waiting for the bytes to reach the disk, for a
// record that a run writes again after each step and makes durable at its
// end: a process that ends early leaves it whole all the same, and only a
// crash of the system may lose its latest steps.
IoResult SaveFileAtomicallyUnsynced(const QString& path, const QByteArray& bytes);

// SaveFileAtomically piece by piece, for a file too large to hold whole: the
// file is replaced by commit() only if every piece was written. The first
// failure is kept, later pieces are dropped, and commit() returns it; a
// writer that is never committed leaves the older file as it was.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString& path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(QByteArrayView bytes);
    IoResult commit();

private:
    void fail(const QString& cause);

    QString m_path;
    QSaveFile m_file;
    IoResult m_result = IoResult::success();
};

// SaveTextFile piece by piece: the pieces make the text, which is written in
// UTF-8 and followed by one CR LF, with the same bytes as
// SaveTextFile gives for the text whole.
class TextFileWriter
{
public:
    explicit TextFileWriter(const QString& path);

    void write(QStringView text);
    IoResult commit();

private:
    void encode(QStringView text);

    AtomicFileWriter m_file;
    QStringEncoder m_encoder;
    QByteArray m_bytes;
    // A high surrogate that ended a piece waits for the low one that may
    // begin the next, so that the pair is encoded as one character.
    char16_t m_heldBack = 0;
};

// Whether the path names an existing file (whatever its attributes), or an
// existing folder when folderFlag is set. Every character is taken literally.
bool PathExists(const QString& path, bool folderFlag);

} // namespace corvane
