#include "generator/pluginheader.h"

#include "textutil/stringtransforms.h"
#include "textutil/textfile.h"

namespace corvane {

namespace {

QString headerValue(const QString& value)
{
    // Any line break becomes CR LF, like every line the program writes.
    QString text = ReplaceAll(value, QStringLiteral("\r\n"), QStringLiteral("\n"));
    text = ReplaceAll(text, QStringLiteral("\r"), QStringLiteral("\n"));
    text = ReplaceAll(text, QStringLiteral("\n"), kLineBreak.toString());
    // No value may end the comment that WordPress reads the header from.
    return ReplaceAll(text, QStringLiteral("*/"), QStringLiteral("* /"));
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

} // namespace corvane
