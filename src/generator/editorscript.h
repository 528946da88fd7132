#pragma once

#include "base/ioresult.h"
#include "previews/previews.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace corvane {

// What the editor script is made of: its template (buttons.js), the plugin's
// prefix and name, and the image groups, whose menus, each filled from the
// menu template, take the place of #REPEATER_MENU#, one line break apart.
struct EditorScript
{
    QStringView scriptTemplate;
    QStringView prefix;
    QStringView pluginName;
    const QString* menuTemplate = nullptr; // needed only when there are groups
    const QList<ImageGroup>* groups = nullptr;
    // Per group, as PreviewSet gives them.
    const QList<QStringList>* previews = nullptr;
    const QList<QList<QSize>>* sizes = nullptr;
    const QList<QStringList>* mediaPreviews = nullptr;
    // Per group, its folder and files as published for the WordPress.org
    // directory; none when the names are published as written.
    const QStringList* publishedFolders = nullptr;
    const QList<QStringList>* publishedFiles = nullptr;
};

// Writes the filled script to path as SaveTextFile writes a text, one group's
// menu at a time: with a library of many images the script is tens of
// megabytes, and it is never whole in memory.
IoResult WriteEditorScript(const QString& path, const EditorScript& script);

} // namespace corvane
