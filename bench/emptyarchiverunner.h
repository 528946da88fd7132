#pragma once

#include "generator/processrunner.h"

namespace corvane::bench {

// Plays a successful archiver without packing anything, so that a generation
// can be timed apart from the archiver: it leaves an empty file where the
// archive should go, which is all the pipeline checks.
class EmptyArchiveRunner final : public ProcessRunner
{
public:
    ProcessResult run(const QString& program, const QStringList& arguments) override;
};

} // namespace corvane::bench
