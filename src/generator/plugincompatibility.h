#pragma once

#include <QStringView>

namespace corvane {

// What the plugin's code needs and what it was tried with: plugin.php's
// header and readme.txt say the same. The block editor's parts find out by
// themselves which of them an older editor offers, so 6.1 is the oldest
// release; the PHP of plugin.php needs 5.3 (__DIR__), and WordPress 6.1
// itself runs on PHP 5.6.20 and later, so the plugin cannot run on less.
inline constexpr QStringView kRequiresWordPress = u"6.1";
inline constexpr QStringView kTestedUpToWordPress = u"6.8";
inline constexpr QStringView kRequiresPhp = u"5.6.20";

} // namespace corvane
