#pragma once

#include <QSize>
#include <QString>
#include <QStringView>

namespace corvane {

// The menu text of an image: the file name before its first dot (the whole name
// when it has none), hyphens and underscores as spaces, then capitalised; "<"
// and ">" become "‹" and "›", so that the text never carries markup.
QString ImageDisplayText(const QString& fileName);

// Appends one menu entry of the editor button to out, {text: '...', value:
// '...'}, with the values escaped for the script's single-quoted strings. An
// image with a preview of its own gets one more property, preview: '...', its
// path relative to the plugin's top folder, and one with a larger preview for
// the Media tab mediaPreview: '...'; an image of a known size two more, width:
// W, height: H, which every inserted image carries. An image published under
// another name (publishedName: for the WordPress.org directory) has that name
// as its value, and its own name, from which its text comes, as name: '...',
// so that the next version can give the files their names back. Appending
// saves a copy per row in long menus.
void AppendImageEntry(QString& out, const QString& fileName, QStringView preview = {},
                      QSize size = {}, QStringView mediaPreview = {},
                      QStringView publishedName = {});

} // namespace corvane
