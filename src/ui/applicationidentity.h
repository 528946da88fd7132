#pragma once

#include <QIcon>

namespace corvane {

// Names the running program as the desktop knows it: the application name
// that its data folder is made from, the name shown in titles and the desktop
// entry it belongs to. Called once, after the application object exists.
void IdentifyApplication();

// Gives every window of the program the program's icon once the first of
// them has been drawn. An X11 window carries its icon in every size, which
// takes longer to hand over than much of the window takes to build; so the
// first window comes up without waiting for it and gets it on the next turn
// of the event loop, as every later window does at once; its images are
// decoded on another thread while the window is built. Called once, before
// the first window is shown.
void SetApplicationIconOnceDrawn();

// The program's icon as built into it: the artwork that the installation
// gives the desktop's icon theme, which desktops find through the desktop
// entry. The theme itself is not asked: looking it up searches every folder
// of the theme, which costs more than building the window.
QIcon ApplicationIcon();

} // namespace corvane
