#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace corvane {

// A control character of ASCII: below U+0020, or DEL.
constexpr bool IsAsciiControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// A character that ends a line where text is read line by line: CR, LF,
// U+2028 LINE SEPARATOR or U+2029 PARAGRAPH SEPARATOR.
constexpr bool IsLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c.unicode() == 0x2028 || c.unicode() == 0x2029;
}

bool HoldsLineBreak(QStringView text);

// The text with every ASCII control character and line break as "?", so that
// a name of any kind fits on one line of a message.
QString OnOneLine(QString text);

} // namespace corvane
