#pragma once

#include "overview/Overview.h"

#include <QString>

namespace ws::overview {

// The weighings saved today per hour, one row of bars per test group, as inline SVG. Every row
// is named and every bar carries its number, so nothing rests on colour; every bar carries its
// values in data- attributes as well, so the drawing can be read back.
class ThroughputChart {
public:
    static constexpr int LabelWidth = 200;
    static constexpr int HourWidth = 56;
    static constexpr int RowHeight = 60;
    static constexpr int AxisHeight = 30;
    static constexpr int TotalWidth = 150;

    static QString svg(const Overview::Throughput& throughput);
};

} // namespace ws::overview
