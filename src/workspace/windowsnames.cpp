#include "workspace/windowsnames.h"

#include <QStringList>

namespace corvane {

namespace {

bool isDeviceName(const QString& name)
{
    // The part before the first dot, as Windows compares it: trailing spaces
    // dropped, in any letter case. COM and LPT take the digits 1 to 9 and the
    // superscripts ¹, ² and ³.
    QString stem = name.section(u'.', 0, 0);
    while (stem.endsWith(u' '))
        stem.chop(1);
    stem = stem.toUpper();
    static const QStringList plain{QStringLiteral("CON"), QStringLiteral("PRN"),
                                   QStringLiteral("AUX"), QStringLiteral("NUL")};
    if (plain.contains(stem))
        return true;
    if (stem.size() != 4 || !(stem.startsWith(u"COM") || stem.startsWith(u"LPT")))
        return false;
    const QChar last = stem.back();
    return (last >= u'1' && last <= u'9') || last == QChar(0x00b9) || last == QChar(0x00b2) ||
           last == QChar(0x00b3);
}

} // namespace

QString WhyWindowsCannotHold(const QString& name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(c)) {
            return QStringLiteral("Windows does not allow < > : \" / \\ | ? * or control "
                                  "characters in names");
        }
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return QStringLiteral("Windows drops a dot or space at the end of a name");
    if (isDeviceName(name))
        return QStringLiteral("%1 is a device name on Windows").arg(name.section(u'.', 0, 0));
    return {};
}

} // namespace corvane
