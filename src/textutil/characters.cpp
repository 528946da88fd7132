/*
 * Finds line breaks in text and replaces them, with ASCII controls, one for one, so the length
 * stays.
 */
#include "textutil/characters.h"

#include <algorithm>

namespace corvane {

bool HoldsLineBreak(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), IsLineBreak);
}

QString OnOneLine(QString text)
{
    for (QChar& c : text) {
        if (IsAsciiControl(c) || IsLineBreak(c))
            c = u'?';
    }
    return text;
}

} // namespace corvane
