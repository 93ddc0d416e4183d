/*
 * Draws the day's throughput as one SVG string. Each test group gets a row with a base line and
 * one bar per hour, scaled against the largest count of any group. The count is written above each
 * non-empty bar and the row total at the right, with hour labels along the bottom. All rows share
 * one scale, so their bars compare directly.
 */
#include "overview/ThroughputChart.h"

#include <algorithm>

namespace ws::overview {

namespace {

QString hourText(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace

QString ThroughputChart::svg(const Overview::Throughput& throughput)
{
    // A firstHour of 7 and a lastHour of 16 give 10 columns, so the width is 200 + 560 + 150 =
    // 910.
    const int hours = throughput.lastHour - throughput.firstHour + 1;
    const int width = LabelWidth + hours * HourWidth + TotalWidth;
    const int height = int(throughput.testGroups.size()) * RowHeight + AxisHeight;
    // Starting at 1 keeps the division below from being by zero when every count is 0. Each
    // group's counts list needs at least one entry, since max_element's result is dereferenced.
    int most = 1;
    for (const QList<int>& counts : throughput.counts)
        most = std::max(most, *std::max_element(counts.cbegin(), counts.cend()));
    // 60 - 26 leaves 34 units for the tallest bar; with a most of 8, a count of 4 is drawn 17
    // high.
    const int barRoom = RowHeight - 26;
    QString out = QStringLiteral("<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "viewBox=\"0 0 %1 %2\" role=\"img\" aria-label=\"Weighings saved per hour and test "
                                 "group\">\n")
                      .arg(width)
                      .arg(height);
    for (int row = 0; row < throughput.testGroups.size(); ++row) {
        // The escaped name goes into the label, the data-group attributes and the bar titles
        // alike.
        const QString group = throughput.testGroups.at(row).toHtmlEscaped();
        // Each row's baseline sits 4 above the row's bottom: row 0 at 56, row 1 at 116.
        const int base = (row + 1) * RowHeight - 4;
        int total = 0;
        out += QStringLiteral("<text class=\"group\" x=\"0\" y=\"%1\">%2</text>\n").arg(base - 8).arg(group);
        out += QStringLiteral("<line class=\"base\" x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\"/>\n")
                   .arg(LabelWidth)
                   .arg(base)
                   .arg(LabelWidth + hours * HourWidth);
        for (int i = 0; i < hours; ++i) {
            const int count = throughput.counts.at(row).at(i);
            const int hour = throughput.firstHour + i;
            total += count;
            // Integer division rounds down, so a count of 1 against a most of 40 draws a
            // zero-height bar, while its number is still written above it.
            const int tall = count * barRoom / most;
            // Bars are inset 6 on each side of their hour column, hence the width HourWidth - 12.
            const int x = LabelWidth + i * HourWidth + 6;
            out += QStringLiteral("<rect class=\"bar\" data-group=\"%1\" data-hour=\"%2\" data-count=\"%3\" x=\"%4\" "
                                  "y=\"%5\" width=\"%6\" height=\"%7\"><title>%1, %8 to %9: %3 weighing(s)</title>"
                                  "</rect>\n")
                       .arg(group)
                       .arg(hour)
                       .arg(count)
                       .arg(x)
                       .arg(base - tall)
                       .arg(HourWidth - 12)
                       .arg(tall)
                       .arg(hourText(hour), hourText(hour + 1));
            if (count > 0)
                out += QStringLiteral("<text class=\"count\" x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                           .arg(x + (HourWidth - 12) / 2)
                           .arg(base - tall - 4)
                           .arg(count);
        }
        out += QStringLiteral("<text class=\"total\" data-group=\"%1\" data-total=\"%2\" x=\"%3\" y=\"%4\">%2 "
                              "today</text>\n")
                   .arg(group)
                   .arg(total)
                   .arg(LabelWidth + hours * HourWidth + 10)
                   .arg(base - 8);
    }
    // The hour labels are two-digit, zero-padded hour numbers centred under each column, 6 above
    // the bottom edge.
    for (int i = 0; i < hours; ++i) {
        out += QStringLiteral("<text class=\"hour\" x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>\n")
                   .arg(LabelWidth + i * HourWidth + HourWidth / 2)
                   .arg(height - 6)
                   .arg(throughput.firstHour + i, 2, 10, QLatin1Char('0'));
    }
    return out + QStringLiteral("</svg>\n");
}

} // namespace ws::overview
