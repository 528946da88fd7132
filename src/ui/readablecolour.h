#pragma once

#include <QColor>

class QPalette;

namespace corvane {

// The contrast between two colours as WCAG 2 defines it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The designed text colour when it stands 4.5:1 (the contrast WCAG asks of
// body text) against background; otherwise the same hue moved just far enough
// towards white (on a dark background) or black (on a light one).
QColor ReadableAgainst(const QColor& designed, const QColor& background);

// A text colour that was chosen for a light window, as the palette lets it be
// read: ReadableAgainst the palette's window colour.
QColor ReadableTextColour(const QColor& designed, const QPalette& palette);

} // namespace corvane
