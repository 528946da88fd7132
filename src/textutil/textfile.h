#pragma once

#include "base/ioresult.h"
#include "textutil/textbuffer.h"

#include <QByteArray>
#include <QString>

namespace corvane {

inline constexpr QStringView kLineBreak = u"\r\n";

// Joins the lines of a text: a line ends at CR LF or at a lone CR (a lone LF
// is ordinary text), every line is followed by CR LF, and runs of empty lines
// shrink as the template format defines (one to three empty lines between two
// lines vanish, four to seven leave one, and so on).
QString JoinTemplateLines(const QString& raw);

// Replaces the buffer's text with the file's text, decoded from the system's
// code page and joined by JoinTemplateLines. A folder, or bytes that are not
// text in that code page, fail; on failure the buffer is unchanged.
IoResult LoadTextFile(TextBuffer& buffer, const QString& path);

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
