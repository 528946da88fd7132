#pragma once

#include "cli/clirun.h"

namespace corvane {

// The process's standard output for results, its standard error for
// messages. Progress is shown only where someone watches: on a standard error
// that is a terminal, one line rewritten in place, which the next message or
// result clears.
class StandardStreams final : public CliOutput
{
public:
    StandardStreams();

    bool writeResult(const QString& line) override;
    void writeMessage(const QString& line) override;
    void showProgress(const QString& line) override;

private:
    void clearProgress();

    bool m_terminal = false;
    qsizetype m_shown = 0; // characters of the progress line on screen
};

// Whether the process's standard error is a terminal.
bool StandardErrorIsTerminal();

} // namespace corvane
