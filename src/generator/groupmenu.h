#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace corvane {

// "x" followed by the group name without its spaces, hyphens and underscores.
QString GroupIdentifier(const QString& groupName);

// Fills one copy of the group menu template for a group and its files.
// previews is empty, or holds for each file its preview's path (empty for a
// file that shows itself); sizes is empty, or holds each file's size (invalid
// where it is not known), mediaPreviews the Media tab's previews as previews
// holds the menus'. A group published under other names (for the WordPress.org
// directory) has its folder in publishedFolder and each file's name in
// publishedFiles: #DIRNAME# is then the published folder, while
// #DIRNAME_AS_WRITTEN#, the title and the texts keep the names as written.
QString BuildGroupMenu(const QString& menuTemplate, const QString& groupName,
                       const QStringList& fileNames, const QStringList& previews = {},
                       const QList<QSize>& sizes = {}, const QStringList& mediaPreviews = {},
                       const QString& publishedFolder = {}, const QStringList& publishedFiles = {});

} // namespace corvane
