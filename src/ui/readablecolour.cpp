/*
 * Tests a text colour against its background and, where the contrast is under 4.5, mixes it step
 * by step towards white or black until it passes. ReadableAgainst uses ContrastRatio to test the
 * designed colour, to choose the end to move to and to test each mix. No state is kept between
 * calls.
 */
#include "ui/readablecolour.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double kReadableContrast = 4.5;

// Undoes the sRGB curve for a channel from 0 to 1: 0.5 becomes about 0.214.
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

// The colour moved by share (0 to 1) of the way towards target.
QColor towards(const QColor& colour, const QColor& target, double share)
{
    const QColor rgb = colour.toRgb();
    const auto channel = [share](int value, int end) {
        return static_cast<int>(std::lround(value + (end - value) * share));
    };
    // The mix is opaque: alpha is not carried over.
    return QColor(channel(rgb.red(), target.red()), channel(rgb.green(), target.green()),
                  channel(rgb.blue(), target.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // Larger over smaller makes the order of a and b irrelevant; white and black give 1.05 / 0.05
    // = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableAgainst(const QColor& designed, const QColor& background)
{
    if (ContrastRatio(designed, background) >= kReadableContrast)
        return designed;
    // The hue stays recognisable (a link stays blue) while it pales or
    // darkens; white or black, the farthest there is, is the last resort.
    const QColor farthest =
        ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background)
            ? QColor(Qt::white)
            : QColor(Qt::black);
    constexpr int kSteps = 100;
    // Step 0 has failed already and step 100 is farthest itself, which reaches at least 4.58 (the
    // root of 21) on any background.
    for (int step = 1; step < kSteps; ++step) {
        const QColor moved = towards(designed, farthest, static_cast<double>(step) / kSteps);
        if (ContrastRatio(moved, background) >= kReadableContrast)
            return moved;
    }
    return farthest;
}

QColor ReadableTextColour(const QColor& designed, const QPalette& palette)
{
    return ReadableAgainst(designed, palette.color(QPalette::Window));
}

} // namespace corvane
