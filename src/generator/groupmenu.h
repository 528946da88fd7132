#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// "x" followed by the group name without its spaces, hyphens and underscores.
QString GroupIdentifier(const QString& groupName);

// Fills one copy of the group menu template for a group and its files.
// previews is empty, or holds for each file its preview's path (empty for a
// file that shows itself).
QString BuildGroupMenu(const QString& menuTemplate, const QString& groupName,
                       const QStringList& fileNames, const QStringList& previews = {});

} // namespace corvane
