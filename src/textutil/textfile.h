#pragma once

#include "base/ioresult.h"
#include "textutil/textbuffer.h"

#include <QByteArray>
#include <QString>

namespace corvane {

// Reads a file's text, decoded from the system's code page. A folder, or
// bytes that are not text in that code page, fail; on failure text is
// unchanged.
IoResult ReadTextFile(const QString& path, QString& text);

// Writes the buffer's text followed by one CR LF, in the system's code page,
// replacing the file. The file is replaced only when every byte was written.
IoResult SaveTextFile(const TextBuffer& buffer, const QString& path);

// Writes bytes to path through a temporary file that replaces the file only
// once every byte was written and flushed without error.
IoResult SaveFileAtomically(const QString& path, const QByteArray& bytes);

// Whether the path names an existing file (whatever its attributes), or an
// existing folder when folderFlag is set. Every character is taken literally.
bool PathExists(const QString& path, bool folderFlag);

} // namespace corvane
