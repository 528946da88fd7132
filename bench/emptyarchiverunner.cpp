#include "emptyarchiverunner.h"

#include "archiverstandin.h"

namespace corvane::bench {

ProcessResult EmptyArchiveRunner::run(const ProcessCall& call, const StopRequest&)
{
    return test::WriteAskedForArchive(call);
}

} // namespace corvane::bench
