#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

struct ProcessResult
{
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QString errorText; // why it could not start, or what it printed on failure
};

// Runs a program with an argument list (no shell) and waits for it to end.
// Tests replace it to play an archiver that is missing, fails or succeeds.
class ProcessRunner
{
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessResult run(const QString& program, const QStringList& arguments) = 0;
};

class SystemProcessRunner final : public ProcessRunner
{
public:
    ProcessResult run(const QString& program, const QStringList& arguments) override;
};

} // namespace corvane
