/*
 * Writes one image's menu entry as a JavaScript object literal at the end of the caller's string.
 * The label comes from ImageDisplayText, and optional fields are left out when their argument is
 * empty.
 */
#include "generator/imageentry.h"

#include "textutil/placeholders.h"
#include "textutil/stringtransforms.h"

namespace corvane {

QString ImageDisplayText(const QString& fileName)
{
    // Cuts at the first dot, not the last: "my-cat.v2.png" leaves "my-cat", and a name that starts
    // with a dot leaves an empty label.
    const qsizetype dot = fileName.indexOf(u'.');
    QString text = dot < 0 ? fileName : fileName.left(dot);
    text.replace(u'-', u' ');
    text.replace(u'_', u' ');
    return WithoutMarkup(CapitalizeWords(text));
}

void AppendImageEntry(QString& out, const QString& fileName, QStringView preview, QSize size,
                      QStringView mediaPreview, QStringView publishedName)
{
    // Built by concatenation rather than by filling a row template, so that a
    // file name that happens to hold a placeholder stays the file name.
    out += u"{text: '";
    AppendEscapedJsString(out, ImageDisplayText(fileName));
    out += u"', value: '";
    if (publishedName.isEmpty()) {
        AppendEscapedJsString(out, fileName);
    } else {
        AppendEscapedJsString(out, publishedName);
        out += u"', name: '";
        AppendEscapedJsString(out, fileName);
    }
    // Each optional field begins with the quote that closes the value before it, so one closing
    // quote after them fits every combination.
    if (!preview.isEmpty()) {
        out += u"', preview: '";
        AppendEscapedJsString(out, preview);
    }
    if (!mediaPreview.isEmpty()) {
        out += u"', mediaPreview: '";
        AppendEscapedJsString(out, mediaPreview);
    }
    out += u'\'';
    if (size.isValid() && !size.isEmpty()) {
        out += u", width: ";
        out += QString::number(size.width());
        out += u", height: ";
        out += QString::number(size.height());
    }
    out += u'}';
}

} // namespace corvane
