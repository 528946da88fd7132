// A 7za that packs nothing: bench/fakes.py puts it on PATH as "7za", so that
// corvane-cli's own time and memory can be measured without the archiver's.
// It writes the ZIP directory of every file asked for and no file data, which
// is all corvane-cli checks, with the tests' stand-in archiver.

#include "archiverstandin.h"

int main(int argc, char* argv[])
{
    corvane::ProcessCall call;
    call.program = QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i)
        call.arguments.append(QString::fromLocal8Bit(argv[i]));
    return corvane::test::WriteAskedForArchive(call).exitCode;
}
