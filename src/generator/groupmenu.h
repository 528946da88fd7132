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
// holds the menus'.
QString BuildGroupMenu(const QString& menuTemplate, const QString& groupName,
                       const QStringList& fileNames, const QStringList& previews = {},
                       const QList<QSize>& sizes = {}, const QStringList& mediaPreviews = {});

} // namespace corvane
