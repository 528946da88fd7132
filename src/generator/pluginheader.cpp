#include "generator/pluginheader.h"

#include "generator/licenseaddress.h"
#include "generator/plugincompatibility.h"
#include "generator/templatefile.h"
#include "textutil/characters.h"

namespace corvane {

namespace {

QString headerValue(const QString& value)
{
    // WordPress reads one line per header field, so each line break (CR LF
    // counting as one) becomes a space. It also cuts a value at "*/" and at
    // "?>", and "*/" would close the comment early.
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (IsLineBreak(c)) {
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

// The header's lines in their order: the text that starts each, the name a
// message gives the field, and the field of the request.
struct HeaderField
{
    QStringView line;
    const char16_t* name;
    QString PluginRequest::*value;
};

constexpr HeaderField kHeaderFields[] = {
    {u"Plugin Name: ", u"name", &PluginRequest::name},
    {u"Plugin URI: ", u"URI", &PluginRequest::uri},
    {u"Description: ", u"description", &PluginRequest::description},
    {u"Version: ", u"version", &PluginRequest::version},
    {u"Author: ", u"author", &PluginRequest::author},
    {u"Author URI: ", u"author's URL", &PluginRequest::authorUrl},
    {u"License: ", u"licence", &PluginRequest::license},
};

} // namespace

QString BuildPluginHeader(const PluginRequest& request)
{
    // The typed fields in their order; the releases the plugin needs follow
    // the version, the licence's address and the text domain the licence.
    QString header = u"/*" + kLineBreak;
    for (const HeaderField& field : kHeaderFields) {
        header += field.line + headerValue(request.*field.value) + kLineBreak;
        if (field.value == &PluginRequest::version) {
            header += u"Requires at least: ";
            header += kRequiresWordPress;
            header += kLineBreak;
            header += u"Requires PHP: ";
            header += kRequiresPhp;
            header += kLineBreak;
        }
    }
    const QString licenseAddress = LicenseAddress(request.license);
    if (!licenseAddress.isEmpty())
        header += u"License URI: " + licenseAddress + kLineBreak;
    return header + u"Text Domain: " + headerValue(request.prefix) + kLineBreak + u"*/" +
           kLineBreak;
}

QString HeaderLine(const QString& value)
{
    return headerValue(value);
}

QString LongestHeaderField(const PluginRequest& request)
{
    const HeaderField* longest = std::begin(kHeaderFields);
    for (const HeaderField& field : kHeaderFields) {
        if ((request.*field.value).toUtf8().size() > (request.*longest->value).toUtf8().size())
            longest = &field;
    }
    return QString::fromUtf16(longest->name);
}

} // namespace corvane
