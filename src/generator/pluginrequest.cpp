#include "generator/pluginrequest.h"

#include "generator/addresshint.h"

namespace corvane {

PluginRequest DefaultPluginRequest()
{
    const QString webAddress = QString::fromUtf16(kAddressHint);
    PluginRequest request;
    request.uri = webAddress;
    request.version = QStringLiteral("1.0");
    request.authorUrl = webAddress;
    request.license = QStringLiteral("GPL");
    request.bannerUrl = webAddress;
    request.bannerLinkTo = webAddress;
    return request;
}

bool IsComplete(const PluginRequest& request)
{
    // A field of white space alone would give WordPress a header it refuses
    // (and the archive a name of nothing but ".zip").
    for (const QString* field :
         {&request.name, &request.author, &request.authorUrl, &request.description,
          &request.license, &request.uri, &request.version}) {
        if (field->trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace corvane
