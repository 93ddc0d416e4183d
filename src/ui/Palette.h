#pragma once

#include <QColor>

namespace ws::ui {

// The station's colours, filled once at start-up by Init_Colours and read by every form, and the
// size of its texts on the screen it runs on. clrBlack is never filled and stays black.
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

    // How much larger than on the original 1024 x 768 screen texts and panels are drawn (never
    // below 1); set at start-up from the station's screen.
    double scale = 1.0;
    // A point size given for the original screen, on this one.
    int points(int described) const { return qRound(described * scale); }
};

void Init_Colours(Palette& palette);

} // namespace ws::ui
