#include "generator/imageentry.h"

#include "textutil/stringtransforms.h"

namespace corvane {

QString ImageDisplayText(const QString& fileName)
{
    const qsizetype dot = fileName.indexOf(u'.');
    QString text = dot < 0 ? fileName : fileName.left(dot);
    text.replace(u'-', u' ');
    text.replace(u'_', u' ');
    return CapitalizeWords(text);
}

QString BuildImageEntry(const QString& fileName)
{
    // Built by concatenation rather than by filling a row template, so that a
    // file name that happens to hold a placeholder stays the file name.
    return u"{text: '" + EscapeJsString(ImageDisplayText(fileName)) + u"', value: '" +
           EscapeJsString(fileName) + u"'}";
}

} // namespace corvane
