/*
 * Rewrites strings for display and for use inside script and PHP literals: replacing,
 * capitalizing, swapping angle brackets and escaping. Each function works on its arguments alone
 * and keeps no state, so the calls need no order. Where nothing has to change, ReplaceAll and
 * EscapeJsString hand back the string they were given, which shares its data instead of copying
 * it. CapitalizeWords takes a quick path for ASCII and goes by code point for other text.
 */
#include "textutil/stringtransforms.h"

#include "textutil/characters.h"

#include <algorithm>

namespace corvane {

// Copies the text between matches and the value in turn, always searching the original text. "aaa"
// with find "aa" and value "b" gives "ba": the match at 0 moves from to 2, and the "a" left over
// is the tail.
QString ReplaceAll(const QString& text, const QString& find, const QString& value, CompareMode mode)
{
    // An empty find would match without moving from on, so the loop below would not end.
    if (find.isEmpty())
        return text;
    const Qt::CaseSensitivity cs =
        mode == CompareMode::Exact ? Qt::CaseSensitive : Qt::CaseInsensitive;

    QString result;
    qsizetype from = 0;
    qsizetype at = text.indexOf(find, from, cs);
    if (at < 0)
        return text;
    result.reserve(text.size());
    while (at >= 0) {
        result += QStringView(text).sliced(from, at - from);
        result += value;
        from = at + find.size();
        at = text.indexOf(find, from, cs);
    }
    result += QStringView(text).sliced(from);
    return result;
}

namespace {

void appendCodePoint(QString& out, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        out += QChar(QChar::highSurrogate(codePoint));
        out += QChar(QChar::lowSurrogate(codePoint));
    } else {
        out += QChar(static_cast<char16_t>(codePoint));
    }
}

} // namespace

namespace {

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// ASCII needs no Unicode case tables.
QString capitalizeAscii(const QString& text)
{
    // Left unset because the loop writes every unit of it.
    QString result(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (wordStart && c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        else if (!wordStart && c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        out[i] = c;
        // Only a space starts a word: "o'neil-SMITH x" becomes "O'neil-smith X".
        wordStart = c == u' ';
    }
    return result;
}

} // namespace

QString CapitalizeWords(const QString& text)
{
    if (isAscii(text))
        return capitalizeAscii(text);
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text.at(i).unicode();
        qsizetype units = 1;
        // A surrogate without its partner is handled as a single unit.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        // Per character, not per string, so that no letter grows into two
        // (ß stays ß) and the text keeps its length.
        appendCodePoint(result, wordStart ? QChar::toUpper(codePoint) : QChar::toLower(codePoint));
        wordStart = codePoint == U' ';
        // The loop adds one itself, so a pair moves on by two units in all.
        i += units - 1;
    }
    return result;
}

namespace {

// The characters that end or break a quoted script string, or a script line.
constexpr bool needsJsEscape(char16_t c)
{
    return c == u'\\' || c == u'\'' || c == u'"' || IsLineBreak(c);
}

} // namespace

void AppendEscapedJsString(QString& out, QStringView value)
{
    // Runs of plain characters are copied at once: most names hold none of
    // the escaped characters at all.
    const char16_t* const begin = value.utf16();
    const qsizetype size = value.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = begin[i];
        if (!needsJsEscape(c))
            continue;
        // For a'b the quote at 1 first sends out the run "a", then its escape; runStart becomes 2,
        // and the "b" follows after the loop.
        out += value.sliced(runStart, i - runStart);
        switch (c) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\'':
            out += u"\\'";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case 0x2028:
            out += u"\\u2028";
            break;
        default:
            out += u"\\u2029";
            break;
        }
        runStart = i + 1;
    }
    out += value.sliced(runStart);
}

QString WithoutMarkup(QString text)
{
    text.replace(u'<', QChar(0x2039));
    text.replace(u'>', QChar(0x203a));
    return text;
}

QString EscapeJsString(const QString& value)
{
    if (std::none_of(value.cbegin(), value.cend(),
                     [](QChar c) { return needsJsEscape(c.unicode()); })) {
        return value;
    }
    QString out;
    // The extra room is only a guess at a few escapes; the string grows if there are more.
    out.reserve(value.size() + 8);
    AppendEscapedJsString(out, value);
    return out;
}

QString EscapePhpSingleQuoted(const QString& value)
{
    QString out;
    out.reserve(value.size() + 4);
    for (const QChar c : value) {
        // These two alone have a meaning in a single-quoted PHP string, so line breaks and double
        // quotes pass unchanged.
        if (c == u'\\' || c == u'\'')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace corvane
