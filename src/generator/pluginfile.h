#pragma once

#include "generator/pluginrequest.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace corvane {

// The request that made a plugin, read back from the text of its plugin.php
// as Corvane writes it: the seven header fields, and whether branding was on
// with its banner's image and link, and whether its files were named for the
// WordPress.org directory. prefix is the plugin's, which its
// functions are named after. A web address published empty (it was the hint)
// comes back as the hint, so that the next version publishes it empty again.
// None when the text is no plugin file that Corvane made for that prefix.
// A button icon that the maker chose comes back as kOwnIcon: the plugin's own
// custom-icon.png, which OpenEarlierPlugin finds in the work folder.
std::optional<PluginRequest> ReadPluginFile(const QString& text, const QString& prefix);

// The lines plugin.php carries after its header for what its fields do not
// say, so that the next version is made the same way: its files were named
// for the WordPress.org directory, and its button icon was chosen rather
// than drawn from its first image.
inline constexpr QStringView kDirectoryNamesMark =
    u"// Corvane: Name files for the WordPress.org directory";
inline constexpr QStringView kChosenIconMark = u"// Corvane: button icon chosen by its maker";
inline constexpr QStringView kOwnIcon = u"custom-icon.png";

} // namespace corvane
