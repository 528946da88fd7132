#pragma once

#include <QIcon>

namespace corvane {

// Names the running program as the desktop knows it: the application name
// that its data folder is made from, the name shown in titles, the desktop
// entry it belongs to and its icon, which every window of the program shows.
// Called once, after the application object exists.
void IdentifyApplication();

// The program's icon as built into it: the artwork that the installation
// gives the desktop's icon theme, which desktops find through the desktop
// entry. The theme itself is not asked: looking it up searches every folder
// of the theme, which costs more than building the window.
QIcon ApplicationIcon();

} // namespace corvane
