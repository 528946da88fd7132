#pragma once

#include <QString>

namespace corvane {

// Titles the main window and every message box that has no title of its own.
inline QString ApplicationName()
{
    return QStringLiteral("Corvane");
}

// The name that the window and the CLI both give the application (Qt's
// application name), so that they share one user data folder.
inline constexpr char16_t kApplicationName[] = u"corvane";

} // namespace corvane
