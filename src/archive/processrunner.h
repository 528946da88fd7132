#pragma once

#include "base/stoprequest.h"

#include <QString>
#include <QStringList>

namespace corvane {

struct ProcessCall
{
    QString program;
    QStringList arguments;
    QString workingDirectory; // empty: the caller's
};

struct ProcessResult
{
    bool started = false;
    bool crashed = false;
    bool stopped = false; // ended because a stop was requested
    int exitCode = -1;
    QString errorText; // why it could not start, or what it printed on failure
};

// Runs a program with an argument list (no shell) and waits for it to end, or
// ends it when a stop is requested. Tests replace it to play an archiver that
// is missing, fails, hangs or succeeds.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const ProcessCall& call, const StopRequest& stop) = 0;
};

// The real thing. On Linux and Windows the program is killed when Corvane
// ends, however it ends, so that no archiver outlives the run that started it.
class SystemProcessRunner final : public ProcessRunner
{
public:
    ProcessResult run(const ProcessCall& call, const StopRequest& stop) override;
};

// Whether a process of that id is running now (a process that cannot be
// signalled but exists counts as running).
bool ProcessIsRunning(qint64 pid);

} // namespace corvane
