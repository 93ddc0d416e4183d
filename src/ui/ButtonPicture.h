#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

namespace ws::ui {

struct Palette;

// The station's button pictures, drawn in the palette's colours: index 0 is the "on" look,
// index 1 the "idle" or "off" look, as the picture stores of the forms hold them, and Chosen the
// look of the one button of a row that is chosen (gold, so it never looks switched off).
class ButtonPicture {
public:
    static constexpr int Chosen = 2;

    static QPixmap paint(const QSize& size, const QString& caption, int index, const Palette& colours);
    // The "on" button that closes or leaves, marked with a cross.
    static QPixmap paintClose(const QSize& size, const Palette& colours);
    // A cross in the colour over a transparent picture of this size: drawn, not a character, so
    // that every font shows it alike.
    static QPixmap closeMark(const QSize& size, const QColor& colour);

    // The button's fill and the colour of a caption on it in the given look.
    static QColor fillColour(int index, const Palette& colours);
    static QColor captionColour(int index, const Palette& colours);
    // Where the caption goes: inside the rim and its rounded corners.
    static QRect captionArea(const QSize& size);
    // The caption's font: a third of the button's height, smaller where the caption would not fit
    // its area otherwise.
    static QFont captionFont(const QSize& size, const QString& caption);
};

} // namespace ws::ui
