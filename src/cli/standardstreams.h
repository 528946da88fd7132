#pragma once

#include "cli/clirun.h"

namespace corvane {

// The process's standard output for results, its standard error for
// messages.
class StandardStreams final : public CliOutput
{
public:
    bool writeResult(const QString& line) override;
    void writeMessage(const QString& line) override;
};

} // namespace corvane
