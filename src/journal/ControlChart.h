#pragma once

#include "journal/VerificationHistory.h"

#include <QString>

namespace ws::journal {

// The control chart of one standard weight: the deviation of each check's reading from the
// nominal over time, the tolerance as control limits, two thirds of it as warning limits,
// failed checks marked. Drawn as inline SVG; every element carries its value in a data-
// attribute so that the drawing can be read back.
class ControlChart {
public:
    static constexpr int Width = 760;
    static constexpr int Height = 260;
    static constexpr int Left = 80;
    static constexpr int Right = 20;
    static constexpr int Top = 16;
    static constexpr int Bottom = 36;

    // index: 0, 1 or 2 for the 2 g, 10 g and 100 g standard.
    ControlChart(const QList<VerificationHistory::Check>& checks, int index);

    QString svg() const;
    // The tolerance the limits are drawn at: that of the last check of the standard.
    double tolerance() const { return limit; }
    // Drift over the period: the least-squares line's rise from the first check to the last, in grams.
    double drift() const;

private:
    struct Point {
        QDateTime time;
        double deviation;
        bool passed;
    };

    double x(const QDateTime& time) const;
    double y(double value) const;
    QString horizontal(const QString& kind, double value) const;

    QList<Point> points;
    double limit = 0;
    double span = 1;
    QDateTime first;
    QDateTime last;
};

} // namespace ws::journal
