#pragma once

#include <QString>
#include <QStringView>

namespace corvane {

enum class CompareMode {
    Exact = 0,
    IgnoreCase = 1,
};

// Replaces every occurrence of find, left to right and without overlap; the
// inserted value is never searched again. An empty find leaves the text as it is.
QString ReplaceAll(const QString& text, const QString& find, const QString& value,
                   CompareMode mode = CompareMode::Exact);

// The first character and every character that directly follows a space
// become upper case, all others lower case; the length never changes.
QString CapitalizeWords(const QString& text);

// "<" and ">" become the angle quotation marks "‹" and "›", which read the
// same: a text shown in the editors (a menu's title, an entry that becomes an
// image's alt text) never carries markup. WordPress itself rewrites "<img"
// wherever it finds it in a post, inside an attribute too, so a name could
// otherwise carry markup, and script, onto the published page.
QString WithoutMarkup(QString text);

// Escapes a value for a JavaScript string literal in either kind of quotes.
QString EscapeJsString(const QString& value);

// Appends the escaped value to out.
void AppendEscapedJsString(QString& out, QStringView value);

// Escapes a value for a PHP single-quoted string literal.
QString EscapePhpSingleQuoted(const QString& value);

} // namespace corvane
