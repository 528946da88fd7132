#pragma once

#include "generator/pluginrequest.h"

#include <QString>
#include <QStringList>

namespace corvane {

// What a new plugin's web-address fields start with, for the user to complete.
inline constexpr char16_t kAddressHint[] = u"http://www.";

// Whether a web address is the hint alone (around white space, in any letter
// case, with "https" too): it names no site.
bool IsAddressHint(const QString& address);

// Why a request cannot be generated, as one message: "Please complete all
// fields." and, one line each, the banner fields that hold only the hint
// while branding is on. Empty when the request can be generated.
QString RequestRefusal(const PluginRequest& request);

// The request as the plugin publishes it: a Plugin URI or Author URL that is
// the hint alone is empty, so that WordPress shows no link that goes nowhere.
PluginRequest PublishedRequest(const PluginRequest& request);

// The fields that PublishedRequest empties, as a note names them.
QStringList HintOnlyAddresses(const PluginRequest& request);

} // namespace corvane
