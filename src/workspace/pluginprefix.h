#pragma once

#include "workspace/randomsource.h"

#include <QString>

namespace corvane {

inline constexpr int kPrefixNumberLimit = 999;

// An integer in [0, limit) from one draw of the source.
int RandomNumber(RandomSource& random, int limit);

// "plugin_" followed by three numbers below 999, drawn in this order.
QString MakePluginPrefix(RandomSource& random);

// A new prefix whose work folder does not exist yet inside pluginFolder: the
// draw is repeated while it names an existing folder.
QString NewPluginPrefix(RandomSource& random, const QString& pluginFolder);

// Whether text has the shape of a prefix: "plugin_" followed by digits only.
bool IsPluginPrefix(const QString& text);

} // namespace corvane
