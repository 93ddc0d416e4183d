#pragma once

#include <QColor>

namespace ws::ui {

// The station's colours, filled once at start-up by Init_Colours and read by every form.
// clrBlack is never filled and stays black.
struct Palette {
    QColor clrSlate = Qt::black;
    QColor clrNavy = Qt::black;
    QColor clrSlate2 = Qt::black;
    QColor clrMidnight = Qt::black;
    QColor clrSteel = Qt::black;
    QColor clrSteel2 = Qt::black;
    QColor clrDusk = Qt::black;
    QColor clrBlack = Qt::black;
    QColor clrGold = Qt::black;
    QColor clrWhite = Qt::black;
    QColor clrSky = Qt::black;
};

void Init_Colours(Palette& palette);

} // namespace ws::ui
