#pragma once

#include "archive/processrunner.h"
#include "base/stoprequest.h"
#include "workspace/appfolders.h"
#include "workspace/randomsource.h"

#include <QString>
#include <QStringList>

namespace corvane {

// The exit statuses besides 0: a run that failed, and a request refused before
// anything was touched (usage errors included). A stopped run exits with the
// status its StopSource gives.
inline constexpr int kCliFailed = 1;
inline constexpr int kCliRefused = 2;

// Where corvane-cli writes, one line at a time: the archive's path, the help
// and the version are its result, everything else is a message.
class CliOutput
{
public:
    virtual ~CliOutput() = default;
    // False when the line did not reach its reader whole.
    virtual bool writeResult(const QString& line) = 0;
    virtual void writeMessage(const QString& line) = 0;
    // The stage a run has reached, for a reader who watches: it replaces the
    // one before and gives way to the next message or result.
    virtual void showProgress(const QString& line) = 0;
};

// What asks a run to stop, and how a stopped run is reported.
class StopSource
{
public:
    virtual ~StopSource() = default;
    virtual const StopRequest& request() const = 0;
    // Once a stop was requested: what asked for it, as a message names it,
    // and the exit status that says so.
    virtual QString name() const = 0;
    virtual int exitStatus() const = 0;
};

// What a run of corvane-cli works with besides its arguments.
struct CliContext
{
    // The program's own folders, used unless --app-folder names others.
    AppFolders programFolders;
    ProcessRunner& runner;
    RandomSource& random;
    const StopSource& stop;
    CliOutput& output;
};

// Runs corvane-cli on its command line (arguments[0] is the program): reads the
// request, fills the work folder, generates the plugin and reports, and
// returns the exit status. Every message starts with "corvane-cli: ".
int RunCli(const QStringList& arguments, const CliContext& context);

} // namespace corvane
