#pragma once

#include <QPixmap>

namespace ws::ui {

struct Palette;

// Draws the keypad the keys of the on-screen keyboard lie on: one key cap per key of the layout,
// with its legend, in the palette's colours.
class KeyPadPicture {
public:
    static QPixmap paint(double pixelsPerUnit, const Palette& colours);
    // What the cap of a key shows; the capitals key shows its state through lbl_CAPS instead.
    static QString legend(const QString& word);
};

} // namespace ws::ui
