/*
 * Recognises address fields left at their starting text and handles them in two ways: in a banner
 * field the hint refuses the request while branding is on, whereas the plugin's and the author's
 * addresses are emptied and can be listed for a note.
 */
#include "generator/addresshint.h"

namespace corvane {

bool IsAddressHint(const QString& address)
{
    const QString trimmed = address.trimmed();
    return trimmed.compare(QStringView(kAddressHint), Qt::CaseInsensitive) == 0 ||
           trimmed.compare(u"https://www.", Qt::CaseInsensitive) == 0;
}

QString RequestRefusal(const PluginRequest& request)
{
    QStringList lines;
    // With branding on, the banner's image and link are loaded on every admin
    // page: the hint would be a broken image, or a link to nowhere.
    if (request.addBranding) {
        if (IsAddressHint(request.bannerUrl)) {
            lines.append(QStringLiteral("The banner URL is still \"http://www.\": give the address "
                                        "of the banner image."));
        }
        if (IsAddressHint(request.bannerLinkTo)) {
            lines.append(QStringLiteral("The banner's link is still \"http://www.\": give the "
                                        "address that the banner links to."));
        }
    }
    // An incomplete request without a banner hint still gets past this test, with the general line
    // as its whole message.
    if (lines.isEmpty() && IsComplete(request))
        return {};
    lines.prepend(QString::fromUtf16(kIncompleteMessage));
    return lines.join(u'\n');
}

PluginRequest PublishedRequest(const PluginRequest& request)
{
    PluginRequest published = request;
    for (QString* address : {&published.uri, &published.authorUrl}) {
        if (IsAddressHint(*address))
            address->clear();
    }
    return published;
}

// Tests the same fields as PublishedRequest, so the two must change together. It needs the request
// as entered: once PublishedRequest has emptied the fields, nothing is left to list.
QStringList HintOnlyAddresses(const PluginRequest& request)
{
    QStringList fields;
    if (IsAddressHint(request.uri))
        fields.append(QStringLiteral("Plugin URI"));
    if (IsAddressHint(request.authorUrl))
        fields.append(QStringLiteral("Author URL"));
    return fields;
}

} // namespace corvane
