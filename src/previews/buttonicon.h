#pragma once

#include "base/ioresult.h"

#include <QString>

namespace corvane {

// The editors show a plugin's button icon at 20 x 20 CSS pixels; twice that
// keeps it sharp on high-density screens.
inline constexpr int kButtonIconEdge = 40;

struct ButtonIconResult
{
    bool decoded = false;                  // the source was an image the readers know
    IoResult result = IoResult::success(); // the failure names the file and the cause
};

// Draws source (its first frame, its stored orientation applied) as a PNG of
// kButtonIconEdge x kButtonIconEdge: scaled to fit, aspect kept, centred on
// transparency. target is replaced only once the icon is complete.
ButtonIconResult WriteButtonIcon(const QString& source, const QString& target);

} // namespace corvane
