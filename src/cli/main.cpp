#include "archive/processrunner.h"
#include "base/applicationname.h"
#include "cli/clirun.h"
#include "cli/standardstreams.h"
#include "cli/stopsignals.h"
#include "workspace/appfolders.h"
#include "workspace/randomsource.h"

#include <QCoreApplication>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char* argv[])
{
#ifdef __GLIBC__
    // glibc raises its threshold for handing a large block its own mapping
    // each time such a block is freed, so the large lists that one stage of
    // a run lets go of stay in the heap, and the next stage's lists come on
    // top of them (1.4 MiB of the peak at 100,000 images). A fixed threshold
    // gives every block of 1 MiB or more back to the system once freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Each thread would otherwise get a heap of its own, where what it frees
    // serves only the threads that use that heap later: with the few short
    // threads of a run (previews, menus, checksums), one heap for all is 2 MiB
    // less at the peak at 100,000 images, and no slower (a photo library's
    // previews decode on every core as fast).
    mallopt(M_ARENA_MAX, 1);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf16(corvane::kApplicationName));
    corvane::StopSignals stopSignals;
    corvane::SystemProcessRunner runner;
    corvane::ClockSeededRandom random;
    corvane::StandardStreams output;
    return corvane::RunCli(QCoreApplication::arguments(), {corvane::AppFolders::ofExecutable(),
                                                           runner, random, stopSignals, output});
}
