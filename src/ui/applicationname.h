#pragma once

#include <QString>

namespace corvane {

// Titles the main window and every message box that has no title of its own.
inline QString ApplicationName()
{
    return QStringLiteral("Corvane");
}

} // namespace corvane
