#pragma once

#include "generator/pluginrequest.h"

#include <QString>
#include <optional>

namespace corvane {

// The request that made a plugin, read back from the text of its plugin.php
// as Corvane writes it: the seven header fields, and whether branding was on
// with its banner's image and link, and whether its files were named for the
// WordPress.org directory. prefix is the plugin's, which its
// functions are named after. A web address published empty (it was the hint)
// comes back as the hint, so that the next version publishes it empty again.
// None when the text is no plugin file that Corvane made for that prefix.
std::optional<PluginRequest> ReadPluginFile(const QString& text, const QString& prefix);

} // namespace corvane
