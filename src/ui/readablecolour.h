#pragma once

#include <QColor>

class QPalette;

namespace corvane {

// The contrast between two colours as WCAG 2 defines it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// A text colour that was chosen for a light window, as the palette lets it be
// read: unchanged under a light palette; under a dark one (window text
// lighter than the window) lightened just enough to stand 4.5:1 against the
// window's background, the contrast WCAG asks of body text.
QColor ReadableTextColour(const QColor& designed, const QPalette& palette);

} // namespace corvane
