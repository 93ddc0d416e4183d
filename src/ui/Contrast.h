#pragma once

#include <QColor>

namespace ws::ui {

// The contrast a text needs against its background to be read at arm's length.
inline constexpr double ReadableContrast = 4.5;

// The contrast of two colours as the eye sees it: the ratio of their relative luminances, from 1
// (the same) to 21 (black on white).
double contrastRatio(const QColor& first, const QColor& second);

// The colour, lightened (or, on a light background, darkened) as little as needed to be read on the
// background; a colour that already reads is kept.
QColor readableOn(const QColor& text, const QColor& background);

} // namespace ws::ui
