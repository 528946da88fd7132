#pragma once

#include "generator/pluginrequest.h"

#include <QString>

namespace corvane {

// WordPress reads a plugin's header from this many first bytes of its main file.
inline constexpr qsizetype kHeaderReadLimit = 8192;

// The comment block that WordPress reads to list a plugin, made from the
// request's seven descriptive fields: nine lines, each ended by CR LF. Every
// line break inside a value becomes one space (one line per field), and "*/"
// and "?>" inside a value are written "* /" and "? >", at which WordPress
// would cut the value.
QString BuildPluginHeader(const PluginRequest& request);

// The field of the request that takes the most room in the header, as a
// message names it.
QString LongestHeaderField(const PluginRequest& request);

} // namespace corvane
