#include "generator/pluginrequest.h"

namespace corvane {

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
