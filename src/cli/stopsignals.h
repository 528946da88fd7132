#pragma once

#include "cli/clirun.h"

#include <QString>

namespace corvane {

// While it lives, SIGINT and SIGTERM do not end the program at once: they ask
// the run to stop, so that it can end the archiver and remove what it left
// half-made. SIGPIPE is ignored, so that a closed standard output is an error
// that the program reports rather than its silent end. On Windows the
// console's events do the same: Ctrl+C and Ctrl+Break as SIGINT, closing the
// console, logging off and shutting down as SIGTERM, which wait (briefly) for
// the clean-up until the object is gone.
class StopSignals final : public StopSource
{
public:
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    const StopRequest& request() const override;
    // SIGINT or SIGTERM; on Windows the console event.
    QString name() const override;
    // The shell's convention for a program ended by the signal: 128 + its number
    // (130 and 143 on Windows too).
    int exitStatus() const override;
};

} // namespace corvane
