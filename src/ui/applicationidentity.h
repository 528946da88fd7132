#pragma once

#include <QIcon>

namespace corvane {

// Names the running program as the desktop knows it: the application name
// that its data folder is made from, the name shown in titles, the desktop
// entry it belongs to and its icon. Called once, after the application object
// exists.
void IdentifyApplication();

// The installed theme icon where the desktop has one, else the icon built in.
QIcon ApplicationIcon();

} // namespace corvane
