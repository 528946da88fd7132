#pragma once

#include <QString>
#include <cstdio>

namespace corvane {

// Writes text to stdout or stderr; false when not all of it got there. On
// Linux the text goes out in the locale's encoding. On Windows a console
// shows it as it is, every letter included, and a file or pipe gets UTF-8, as
// the text files Corvane writes: the ANSI code page would turn a path with
// letters it lacks into question marks.
bool WriteConsoleText(std::FILE* stream, const QString& text);

} // namespace corvane
