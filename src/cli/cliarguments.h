#pragma once

#include "generator/pluginrequest.h"

#include <QString>
#include <QStringList>

namespace corvane {

struct CliOptions
{
    PluginRequest request; // prefix empty when none was given
    QString imagesFolder;  // empty: the work folder is used as it is
    QString appFolder;     // empty: the executable's folder
    bool quiet = false;    // no progress on a terminal
    // The required options that were not given ("--name", ...).
    QStringList missingRequired;
    // An earlier plugin to make the next version of; empty: a new plugin.
    QString openPath;
    // The fields of request that the command line gave, and whether it gave
    // a banner option: with --open, only these replace the plugin's own.
    QList<QString PluginRequest::*> givenFields;
    bool brandingGiven = false;
};

struct CliParse
{
    enum class Action { Generate, ShowHelp, ShowVersion, Error };
    Action action = Action::Error;
    CliOptions options;
    QString text; // the help or version text, or what is wrong with the arguments
};

// Reads the command line (arguments[0] is the program). The defaults are the
// window's initial texts; a banner value turns branding on.
CliParse ParseCliArguments(const QStringList& arguments);

} // namespace corvane
