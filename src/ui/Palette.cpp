/*
 * Fills the colours with fixed RGB values; clrBlack is left black, and clrSlate and clrSlate2 get
 * the same value.
 */
#include "ui/Palette.h"

namespace ws::ui {

void Init_Colours(Palette& palette)
{
    palette.clrSlate = QColor(74, 80, 85);
    palette.clrNavy = QColor(0, 73, 127);
    palette.clrSlate2 = QColor(74, 80, 85);
    palette.clrMidnight = QColor(23, 49, 74);
    palette.clrSteel = QColor(87, 99, 110);
    palette.clrSteel2 = QColor(91, 101, 110);
    palette.clrDusk = QColor(44, 61, 77);
    palette.clrGold = QColor(233, 176, 25);
    palette.clrWhite = QColor(255, 255, 255);
    palette.clrSky = QColor(130, 190, 247);
}

} // namespace ws::ui
