/*
 * Turns a plugin request into the text of readme.txt. FillReadme first reduces the request's
 * fields to the form the page needs, single lines for the header values and a multi-line body for
 * the description, and then puts them all into the template in one call. ShortDescription and
 * ContributorName depend on nothing but their arguments.
 */
#include "generator/readme.h"

#include "generator/licenseaddress.h"
#include "generator/plugincompatibility.h"
#include "generator/pluginheader.h"
#include "generator/templatefile.h"
#include "textutil/placeholders.h"

namespace corvane {

namespace {

// The description's own paragraphs and lines, each line ended as the
// template's are.
QString descriptionLines(const QString& description)
{
    QString text = description.trimmed();
    // CR LF has to go first: were lone CRs replaced before it, each CR LF would become two line
    // breaks. Once every kind of break is a single LF, the last step can turn them all into the
    // template's.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QChar(0x2028), u'\n');
    text.replace(QChar(0x2029), u'\n');
    return text.replace(u'\n', kLineBreak.toString());
}

} // namespace

QString ShortDescription(const QString& description)
{
    const QString line = HeaderLine(description).simplified();
    // Counted in whole code points, so a character outside the basic plane counts as one and the
    // cut cannot split its surrogate pair.
    const QList<uint> characters = line.toUcs4();
    if (characters.size() <= kShortDescriptionLimit)
        return line;
    // Room for the ellipsis; a cut within the last word moves back to the
    // space before it, unless that word is very long.
    qsizetype cut = kShortDescriptionLimit - 1;
    // With the limit of 150, cut starts at 149 and the search covers indexes 149 down to 120. A
    // space at 149 means the first 149 characters already end with a whole word; with no space in
    // that range the last word is cut at 149.
    for (qsizetype i = cut; i > cut - 30 && i > 0; --i) {
        if (characters.at(i) == u' ') {
            cut = i;
            break;
        }
    }
    QString shortened =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), cut).trimmed();
    return shortened + QChar(0x2026);
}

QString ContributorName(const QString& author, const QString& prefix)
{
    // Accents go (é becomes e), then whatever is no ASCII letter or digit
    // joins the words with one hyphen.
    const QString decomposed = author.normalized(QString::NormalizationForm_KD).toLower();
    QString name;
    bool pendingHyphen = false;
    for (const QChar c : decomposed) {
        // Skipped without asking for a hyphen, or an accent would break its word in two.
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            // The hyphen is written only once another letter or digit follows, so none leads,
            // trails or doubles: "José  O'Neil!" gives "jose-o-neil".
            if (pendingHyphen && !name.isEmpty())
                name += u'-';
            pendingHyphen = false;
            name += c;
        } else {
            pendingHyphen = true;
        }
    }
    if (name.isEmpty())
        return QString(prefix).replace(u'_', u'-');
    return name;
}

QString FillReadme(QStringView templateText, const PluginRequest& request)
{
    const QString licenseAddress = LicenseAddress(request.license);
    // The line brings its own break and label, so a licence without an address leaves neither
    // behind.
    const QString licenseLine = licenseAddress.isEmpty()
                                    ? QString()
                                    : kLineBreak.toString() + u"License URI: " + licenseAddress;
    const QString name = HeaderLine(request.name).trimmed();
    const QString contributor = ContributorName(request.author, request.prefix);
    const QString version = HeaderLine(request.version).trimmed();
    const QString license = HeaderLine(request.license).trimmed();
    const QString shortDescription = ShortDescription(request.description);
    const QString description = descriptionLines(request.description);
    return FillPlaceholders(templateText, {{u"#PLUGIN_NAME#", name},
                                           {u"#CONTRIBUTORS#", contributor},
                                           {u"#REQUIRES_AT_LEAST#", kRequiresWordPress},
                                           {u"#TESTED_UP_TO#", kTestedUpToWordPress},
                                           {u"#REQUIRES_PHP#", kRequiresPhp},
                                           {u"#PLUGIN_VERSION#", version},
                                           {u"#LICENSE#", license},
                                           {u"#LICENSE_URI#", licenseLine},
                                           {u"#SHORT_DESCRIPTION#", shortDescription},
                                           {u"#DESCRIPTION#", description}});
}

} // namespace corvane
