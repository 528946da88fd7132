#include "generator/pluginrequest.h"

namespace corvane {

bool IsComplete(const PluginRequest& request)
{
    // Checked in this order; a field that holds only spaces counts as filled.
    for (const QString* field :
         {&request.name, &request.author, &request.authorUrl, &request.description,
          &request.license, &request.uri, &request.version}) {
        if (field->isEmpty())
            return false;
    }
    return true;
}

} // namespace corvane
