#pragma once

#include "base/ioresult.h"
#include "textutil/textbuffer.h"

#include <QString>
#include <QStringView>

namespace corvane {

// The line break of the template format, and of every file made from a template.
inline constexpr QStringView kLineBreak = u"\r\n";

// Joins the lines of a template: a line ends at CR LF or at a lone CR (a lone
// LF is ordinary text), every line is followed by CR LF, and runs of empty
// lines shrink as the template format defines (one to three empty lines
// between two lines vanish, four to seven leave one, and so on).
QString JoinTemplateLines(const QString& raw);

// Replaces the buffer's text with the template's, read as ReadTextFile reads
// a file and joined by JoinTemplateLines; on failure the buffer is unchanged.
IoResult LoadTemplate(TextBuffer& buffer, const QString& path);

} // namespace corvane
