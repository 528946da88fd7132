#pragma once

#include "generator/pluginrequest.h"

#include <QString>

namespace corvane {

// WordPress reads a plugin's header from this many first bytes of its main file.
inline constexpr qsizetype kHeaderReadLimit = 8192;

// The comment block that WordPress reads to list a plugin, each line ended
// by CR LF: the fields as typed, the WordPress and PHP releases the plugin
// needs, the licence's address where the licence is one WordPress.org names,
// and the text domain, which is the plugin's folder, named by its prefix.
// Every line break inside a value becomes one space (one line per field), and
// "*/" and "?>" inside a value are written "* /" and "? >", at which WordPress
// would cut the value.
QString BuildPluginHeader(const PluginRequest& request);

// A value as the header writes it: one line, "*/" and "?>" broken apart.
QString HeaderLine(const QString& value);

// The field that takes the most room in the header, as a message names it.
QString LongestHeaderField(const PluginRequest& request);

} // namespace corvane
