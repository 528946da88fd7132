/*
 * Turns a licence name typed in free form into the web address of its text. The name is first
 * boiled down to a bare key by comparable(), then tried against a table of anchored patterns, and
 * the first match gives the address. A name that matches no pattern, an empty one among them,
 * gives an empty string.
 */
#include "generator/licenseaddress.h"

#include <QRegularExpression>

namespace corvane {

namespace {

// The name without what only says which later versions are allowed, and
// without letter case, spaces, hyphens and dots: "GPL-2.0-or-later" and
// "GPLv2 or later" both become "gplv20", "GNU GPL version 2" "gnugplversion2".
QString comparable(const QString& license)
{
    QString name = license.trimmed().toLower();
    // This must run before the separators go, since it looks for the spaces, the hyphens and the
    // end of the name: "gpl-2.0+" loses its "+" here and becomes "gpl20" below.
    static const QRegularExpression later(
        QStringLiteral("(\\s*(or|and)\\s*(any\\s+)?later(\\s+version)?|-or-later|-only|\\+)$"));
    name.remove(later);
    static const QRegularExpression separators(QStringLiteral("[\\s.,\\-_()]"));
    name.remove(separators);
    // The full names are matched without spaces, as the separators are gone by now: "GNU Lesser
    // General Public License version 2.1" is "lgplversion21" after these lines and "lgplv21" at
    // the end.
    name.replace(QStringLiteral("gnugeneralpubliclicense"), QStringLiteral("gpl"));
    name.replace(QStringLiteral("gnulessergeneralpubliclicense"), QStringLiteral("lgpl"));
    name.replace(QStringLiteral("gnugpl"), QStringLiteral("gpl"));
    name.replace(QStringLiteral("gnulgpl"), QStringLiteral("lgpl"));
    name.replace(QStringLiteral("version"), QStringLiteral("v"));
    return name;
}

} // namespace

QString LicenseAddress(const QString& license)
{
    struct Known
    {
        const char* pattern;
        const char* address;
    };
    // Patterns are written for the output of comparable(): lower case and no dots, so 2.1 is "21".
    // Both anchors matter, or "gpl" would also match inside "lgplv3".
    static const Known known[] = {
        {"^gplv?2(0)?$", "https://www.gnu.org/licenses/gpl-2.0.html"},
        {"^gplv?3(0)?$", "https://www.gnu.org/licenses/gpl-3.0.html"},
        {"^gpl$", "https://www.gnu.org/licenses/gpl.html"},
        {"^lgplv?21$", "https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"},
        {"^lgplv?3(0)?$", "https://www.gnu.org/licenses/lgpl-3.0.html"},
        {"^(mit|expat)(license)?$", "https://opensource.org/licenses/MIT"},
        {"^(bsd3clause|newbsd|modifiedbsd)(license)?$",
         "https://opensource.org/licenses/BSD-3-Clause"},
        {"^(bsd2clause|freebsd|simplifiedbsd)(license)?$",
         "https://opensource.org/licenses/BSD-2-Clause"},
        {"^apache(license)?v?2(0)?$", "https://www.apache.org/licenses/LICENSE-2.0"},
        {"^mpl(v)?2(0)?$", "https://www.mozilla.org/MPL/2.0/"},
        {"^isc(license)?$", "https://opensource.org/licenses/ISC"},
    };
    const QString name = comparable(license);
    for (const Known& entry : known) {
        if (QRegularExpression(QString::fromLatin1(entry.pattern)).match(name).hasMatch())
            return QString::fromLatin1(entry.address);
    }
    return {};
}

} // namespace corvane
