#pragma once

#include <QString>

namespace corvane {

// The menu text of an image: the file name before its first dot (the whole name
// when it has none), hyphens and underscores as spaces, then capitalised.
QString ImageDisplayText(const QString& fileName);

// One menu entry of the editor button, {text: '...', value: '...'}, with both
// values escaped for the script's single-quoted strings.
QString BuildImageEntry(const QString& fileName);

} // namespace corvane
