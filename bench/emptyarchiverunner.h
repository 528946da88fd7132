#pragma once

#include "archive/processrunner.h"

namespace corvane::bench {

// Plays a successful archiver without packing anything, so that a generation
// can be timed apart from the archiver: it leaves a ZIP directory of every
// file asked for and no file data, which is all the pipeline checks.
class EmptyArchiveRunner final : public ProcessRunner
{
public:
    ProcessResult run(const ProcessCall& call, const StopRequest& stop) override;
};

} // namespace corvane::bench
