#include "generator/pluginheader.h"

#include "generator/templatefile.h"

namespace corvane {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029);
}

QString headerValue(const QString& value)
{
    // WordPress reads one line per header field, so each line break (CR LF
    // counting as one) becomes a space. It also cuts a value at "*/" and at
    // "?>", and "*/" would close the comment early.
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n')
                ++i;
            text += u' ';
        } else if ((c == u'*' || c == u'?') && i + 1 < value.size() &&
                   value.at(i + 1) == (c == u'*' ? u'/' : u'>')) {
            text += c;
            text += u' ';
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

QString BuildPluginHeader(const QString& name, const QString& uri, const QString& description,
                          const QString& version, const QString& author, const QString& authorUrl,
                          const QString& license)
{
    const QString eol = kLineBreak.toString();
    return u"/*" + eol                                         //
           + u"Plugin Name: " + headerValue(name) + eol        //
           + u"Plugin URI: " + headerValue(uri) + eol          //
           + u"Description: " + headerValue(description) + eol //
           + u"Version: " + headerValue(version) + eol         //
           + u"Author: " + headerValue(author) + eol           //
           + u"Author URI: " + headerValue(authorUrl) + eol    //
           + u"License: " + headerValue(license) + eol         //
           + u"*/" + eol;
}

QString LongestHeaderField(const QString& name, const QString& uri, const QString& description,
                           const QString& version, const QString& author, const QString& authorUrl,
                           const QString& license)
{
    const std::pair<const char16_t*, const QString*> fields[] = {
        {u"name", &name},       {u"URI", &uri},       {u"description", &description},
        {u"version", &version}, {u"author", &author}, {u"author's URL", &authorUrl},
        {u"licence", &license}};
    auto longest = std::begin(fields);
    for (auto it = std::begin(fields); it != std::end(fields); ++it) {
        if (it->second->toUtf8().size() > longest->second->toUtf8().size())
            longest = it;
    }
    return QString::fromUtf16(longest->first);
}

} // namespace corvane
