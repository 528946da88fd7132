#include "scan/publishablename.h"

#include <QStringList>

namespace corvane {

namespace {

// The file types that web servers are commonly set up to run rather than
// send: PHP, CGI and the script languages, server-side includes, ASP.NET,
// JSP, ColdFusion, Windows programs. A server hands a file to the handler of
// any of its extensions, not only the last one (Apache's AddHandler), which is
// why WordPress renames an upload with such a part inside its name.
constexpr const char16_t* kScriptTypes[] = {
    u"php",  u"phtml", u"pht",  u"phar", u"phps", u"shtml", u"shtm", u"stm",  u"cgi",
    u"fcgi", u"pl",    u"py",   u"rb",   u"sh",   u"asp",   u"aspx", u"asa",  u"asax",
    u"ascx", u"ashx",  u"asmx", u"axd",  u"cer",  u"cdx",   u"jsp",  u"jspx", u"cfm",
    u"cfml", u"cfc",   u"exe",  u"dll",  u"bat",  u"cmd",
};

// "php" followed by a version number counts as "php".
bool isScriptType(QStringView part)
{
    QStringView type = part;
    while (!type.isEmpty() && type.back() >= u'0' && type.back() <= u'9')
        type.chop(1);
    if (type.size() != part.size() && type.compare(u"php", Qt::CaseInsensitive) != 0)
        type = part;
    for (const char16_t* script : kScriptTypes) {
        if (type.compare(QStringView(script), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString GroupNameRefusal(const QString& name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f) {
            return QStringLiteral("it holds a control character, which a ZIP archive keeps in a "
                                  "code page where it is another character: WordPress would "
                                  "unpack it under another name");
        }
    }
    return {};
}

QString ImageNameRefusal(const QString& name)
{
    if (QString refusal = GroupNameRefusal(name); !refusal.isEmpty())
        return refusal;
    const QList<QStringView> parts = QStringView(name).split(u'.');
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        if (isScriptType(parts.at(i))) {
            return QStringLiteral("a web server may run a file with \".%1\" inside its name as a "
                                  "script; WordPress renames such uploads")
                .arg(parts.at(i));
        }
    }
    return {};
}

} // namespace corvane
