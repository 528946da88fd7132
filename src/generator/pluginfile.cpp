/*
 * Rebuilds a plugin's request from the text of its main PHP file. The text must first pass as a
 * plugin of the given prefix; then the header comment's lines fill the request's fields, and a
 * header without a plugin name ends the reading. After that the code below the header is searched
 * for the banner's function and for the marker lines, which set the choices that no header field
 * holds. What cannot be found keeps its initial or default value.
 */
#include "generator/pluginfile.h"

#include "generator/addresshint.h"

#include <QStringList>

namespace corvane {

namespace {

struct HeaderKey
{
    QStringView key;
    QString PluginRequest::*field;
};

// Each key is tied to a member pointer, so a further header field needs one more row here and no
// change to the loop that reads the lines.
constexpr HeaderKey kHeaderKeys[] = {
    {u"Plugin Name", &PluginRequest::name},        {u"Plugin URI", &PluginRequest::uri},
    {u"Description", &PluginRequest::description}, {u"Version", &PluginRequest::version},
    {u"Author", &PluginRequest::author},           {u"Author URI", &PluginRequest::authorUrl},
    {u"License", &PluginRequest::license},
};

// The PHP single-quoted string literal that starts at text[at] (its opening
// quote), unescaped; none when it does not end.
std::optional<QString> phpLiteral(const QString& text, qsizetype at)
{
    if (at >= text.size() || text.at(at) != u'\'')
        return std::nullopt;
    QString value;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            return value;
        if (c == u'\\' && i + 1 < text.size() &&
            (text.at(i + 1) == u'\'' || text.at(i + 1) == u'\\')) {
            value += text.at(++i);
            continue;
        }
        value += c;
    }
    return std::nullopt;
}

// The first string literal handed to esc_url() at or after from, and where
// the search goes on after it.
std::optional<QString> nextEscapedUrl(const QString& text, qsizetype& from)
{
    static const QString call = QStringLiteral("esc_url(");
    const qsizetype found = text.indexOf(call, from);
    if (found < 0)
        return std::nullopt;
    qsizetype at = found + call.size();
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    std::optional<QString> literal = phpLiteral(text, at);
    // The search position moves on even when the argument is no literal; it stays where it was
    // when no call is found.
    from = at + 1;
    return literal;
}

} // namespace

std::optional<PluginRequest> ReadPluginFile(const QString& text, const QString& prefix)
{
    // The header comment opens the file, right after "<?php".
    const qsizetype open = text.indexOf(u"/*");
    const qsizetype close = open < 0 ? -1 : text.indexOf(u"*/", open + 2);
    if (!text.startsWith(u"<?php") || open < 0 || close < 0 ||
        !text.contains(u"function " + prefix + u'_'))
        return std::nullopt;

    PluginRequest request;
    request.prefix = prefix;
    bool named = false;
    const QString header = text.mid(open + 2, close - open - 2);
    for (QStringView line : QStringView(header).split(u'\n')) {
        line = line.trimmed();
        for (const HeaderKey& key : kHeaderKeys) {
            // The colon must follow the key at once: "Author URI: x" has a space where "Author"
            // would need it, so the shorter key does not take that line. The size test comes first
            // because at() needs a valid index.
            if (line.size() > key.key.size() && line.startsWith(key.key) &&
                line.at(key.key.size()) == u':') {
                request.*key.field = line.sliced(key.key.size() + 1).trimmed().toString();
                // The line's presence counts, not its value: an empty plugin name is still
                // accepted here.
                named = named || key.field == &PluginRequest::name;
            }
        }
    }
    if (!named)
        return std::nullopt;
    for (QString* address : {&request.uri, &request.authorUrl}) {
        if (address->isEmpty())
            *address = QString::fromUtf16(kAddressHint);
    }

    // The banner's function is there exactly when branding was on; its image
    // and link are the two addresses it escapes.
    const qsizetype banner = text.indexOf(u"function " + prefix + u"_admin_footer_banner");
    if (banner >= 0) {
        // Both calls share this position, so the second finds the link behind the image; the order
        // in the PHP code decides which address is which.
        qsizetype from = banner;
        const std::optional<QString> image = nextEscapedUrl(text, from);
        const std::optional<QString> link = image ? nextEscapedUrl(text, from) : std::nullopt;
        // With either address missing, branding stays off and the default addresses are filled in
        // below.
        if (image && link) {
            request.addBranding = true;
            request.bannerUrl = *image;
            request.bannerLinkTo = *link;
        }
    }
    // The line break in front makes a mark count only at the start of a line, not in the middle of
    // other text.
    request.directoryNames = text.contains(u'\n' + kDirectoryNamesMark.toString());
    if (text.contains(u'\n' + kChosenIconMark.toString()))
        request.iconFile = kOwnIcon.toString();
    if (!request.addBranding) {
        const PluginRequest defaults = DefaultPluginRequest();
        request.bannerUrl = defaults.bannerUrl;
        request.bannerLinkTo = defaults.bannerLinkTo;
    }
    return request;
}

} // namespace corvane
