/*
 * Supplies one shared request, const so that nobody can trigger it.
 */
#include "base/stoprequest.h"

namespace corvane {

const StopRequest& StopRequest::never()
{
    static const StopRequest none;
    return none;
}

} // namespace corvane
