#pragma once

#include "generator/pluginrequest.h"

#include <QString>
#include <QStringView>

namespace corvane {

// The longest short description that the WordPress.org directory shows whole.
inline constexpr qsizetype kShortDescriptionLimit = 150;

// readme.txt, the page of the WordPress.org directory, from its template:
// the plugin's name as plugin.php's header gives it, a contributor made from
// the author, the releases the plugin needs, the version as stable tag, the
// licence (and its address, where WordPress.org names it), a short
// description and the description itself.
QString FillReadme(QStringView templateText, const PluginRequest& request);

// The description on one line, cut at a word to at most
// kShortDescriptionLimit characters (an ellipsis marking the cut).
QString ShortDescription(const QString& description);

// A name of the form WordPress.org gives its users (lower-case letters,
// digits and hyphens) made from the author's name; where nothing of it
// remains (a name in another script), the plugin's prefix in that form.
QString ContributorName(const QString& author, const QString& prefix);

} // namespace corvane
