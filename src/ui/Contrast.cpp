/*
 * Measures colour contrast from relative luminance. linear turns each 0..1 sRGB channel back into
 * light intensity, and luminance weights the three channels. readableOn moves a text colour step
 * by step towards white or black until contrastRatio reaches ReadableContrast.
 */
#include "ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace ws::ui {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

QColor mix(const QColor& from, const QColor& to, double share)
{
    // A share of 0 keeps from and 1 gives to. Alpha is not carried over, so the result is opaque.
    const auto channel = [share](int a, int b) { return qRound(a + (b - a) * share); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& text, const QColor& background)
{
    // Towards white on a dark background, towards black on a light one, keeping the hue.
    const QColor end = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    // The loop takes 21 steps of 5%. Step 0 is the text itself, so a colour that already reads
    // comes back unchanged; if no step reaches 4.5, pure white or black is returned.
    for (int step = 0; step <= 20; ++step) {
        const QColor candidate = mix(text, end, step / 20.0);
        if (contrastRatio(candidate, background) >= ReadableContrast)
            return candidate;
    }
    return end;
}

} // namespace ws::ui
