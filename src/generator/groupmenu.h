#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// "x" followed by the group name without its spaces, hyphens and underscores.
QString GroupIdentifier(const QString& groupName);

// Fills one copy of the group menu template for a group and its files.
QString BuildGroupMenu(const QString& menuTemplate, const QString& groupName,
                       const QStringList& fileNames);

} // namespace corvane
