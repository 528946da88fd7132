#pragma once

#include <QString>
#include <QStringView>

namespace corvane {

// The menu text of an image: the file name before its first dot (the whole name
// when it has none), hyphens and underscores as spaces, then capitalised.
QString ImageDisplayText(const QString& fileName);

// Appends one menu entry of the editor button to out, {text: '...', value:
// '...'}, with the values escaped for the script's single-quoted strings. An
// image with a preview of its own gets one more property, preview: '...', its
// path relative to the plugin's top folder. Appending saves a copy per row in
// long menus.
void AppendImageEntry(QString& out, const QString& fileName, QStringView preview = {});

} // namespace corvane
