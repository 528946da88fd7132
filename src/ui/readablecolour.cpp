#include "ui/readablecolour.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double kReadableContrast = 4.5;

double linearChannel(double srgb)
{
    return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linearChannel(rgb.redF()) + 0.7152 * linearChannel(rgb.greenF()) +
           0.0722 * linearChannel(rgb.blueF());
}

QColor towardsWhite(const QColor& colour, double share)
{
    const QColor rgb = colour.toRgb();
    const auto channel = [share](int value) {
        return static_cast<int>(std::lround(value + (255 - value) * share));
    };
    return QColor(channel(rgb.red()), channel(rgb.green()), channel(rgb.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor& designed, const QPalette& palette)
{
    const QColor background = palette.color(QPalette::Window);
    const bool dark =
        relativeLuminance(palette.color(QPalette::WindowText)) > relativeLuminance(background);
    if (!dark || ContrastRatio(designed, background) >= kReadableContrast)
        return designed;
    // The hue stays recognisable (a link stays blue) while it pales; white,
    // the lightest there is, is the last resort.
    constexpr int kSteps = 50;
    for (int step = 1; step < kSteps; ++step) {
        const QColor paler = towardsWhite(designed, static_cast<double>(step) / kSteps);
        if (ContrastRatio(paler, background) >= kReadableContrast)
            return paler;
    }
    return QColor(Qt::white);
}

} // namespace corvane
