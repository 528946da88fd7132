#include "generator/imageentry.h"

#include "textutil/placeholders.h"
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
    return FillPlaceholders(
        u"{text: '#FILENAME_NO_EXTENSION_UCASE#', value: '#FILENAME#'}",
        {{u"#FILENAME#", EscapeJsString(fileName)},
         {u"#FILENAME_NO_EXTENSION_UCASE#", EscapeJsString(ImageDisplayText(fileName))}});
}

} // namespace corvane
