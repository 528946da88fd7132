#include "archive/processrunner.h"
#include "base/applicationname.h"
#include "cli/clirun.h"
#include "cli/standardstreams.h"
#include "cli/stopsignals.h"
#include "workspace/appfolders.h"
#include "workspace/randomsource.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf16(corvane::kApplicationName));
    corvane::StopSignals stopSignals;
    corvane::SystemProcessRunner runner;
    corvane::ClockSeededRandom random;
    corvane::StandardStreams output;
    return corvane::RunCli(QCoreApplication::arguments(), {corvane::AppFolders::ofExecutable(),
                                                           runner, random, stopSignals, output});
}
