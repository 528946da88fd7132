#pragma once

#include <QSize>

class QWidget;

namespace corvane {

// Gives a top-level window a client area of a fixed size, a title bar with a
// close box only, and a place in the middle of its screen.
void MakeFixedCentredWindow(QWidget& window, QSize clientSize);

} // namespace corvane
