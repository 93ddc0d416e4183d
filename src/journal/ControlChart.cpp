/*
 * Turns one standard weight's check history into an SVG control chart and a drift figure. The
 * constructor keeps that standard's measured readings as points, takes the tolerance and the
 * vertical half-range from them, and fixes the time span. x() and y() map times and deviations
 * into the plot area that svg() draws in. drift() fits a line through the same points.
 */
#include "journal/ControlChart.h"

#include <cmath>

namespace ws::journal {

namespace {

// Twelve significant digits, for the coordinates and data- attributes that are read back from the
// chart.
QString number(double value)
{
    return QString::number(value, 'g', 12);
}

QString grams(double value)
{
    return QString::number(value, 'f', 4) + QStringLiteral(" g");
}

} // namespace

ControlChart::ControlChart(const QList<VerificationHistory::Check>& checks, int index)
{
    double largest = 0;
    for (const VerificationHistory::Check& check : checks) {
        const VerificationHistory::Reading& reading = check.readings[index];
        if (!reading.measured)
            continue;
        points.append({check.time, reading.deviation(), reading.passed});
        // Overwritten at each measured reading, so the last one's tolerance wins; a negative one
        // is made positive below.
        limit = reading.tolerance;
        largest = std::max(largest, std::abs(reading.deviation()));
    }
    limit = std::abs(limit);
    // The half-range leaves room above the limits and around the worst point. Tolerance 0.002 and
    // worst deviation 0.004 give max(0.003, 0.0046, 0.0001) = 0.0046 g; the floor keeps a flat
    // chart from collapsing to zero height.
    span = std::max({limit * 1.5, largest * 1.15, 0.0001});
    if (!points.isEmpty()) {
        first = points.first().time;
        last = points.last().time;
    }
    // A single day's checks still get a readable time axis.
    if (first.secsTo(last) < 3600) {
        // A single check has first equal to last, and widening by half an hour each side gives it
        // a one-hour axis instead of zero width.
        first = first.addSecs(-1800);
        last = last.addSecs(1800);
    }
}

double ControlChart::x(const QDateTime& time) const
{
    const double width = Width - Left - Right;
    // Maps first..last linearly onto Left..Width-Right, which is 660 units wide.
    return Left + width * double(first.msecsTo(time)) / double(first.msecsTo(last));
}

double ControlChart::y(double value) const
{
    const double height = Height - Top - Bottom;
    // +span lands on Top, -span on Top+208, and 0 in the middle: y(0) = 16 + 208·span/(2·span) =
    // 120.
    return Top + height * (span - value) / (2 * span);
}

QString ControlChart::horizontal(const QString& kind, double value) const
{
    // %4 fills both y1 and y2, so the line is level; its gram label sits right-aligned 6 units
    // left of the plot.
    return QStringLiteral("<line class=\"%1\" data-value=\"%2\" x1=\"%3\" y1=\"%4\" x2=\"%5\" y2=\"%4\"/>"
                          "<text class=\"axis\" x=\"%6\" y=\"%7\" text-anchor=\"end\">%8</text>\n")
        .arg(kind, number(value), number(Left), number(y(value)), number(Width - Right), number(Left - 6),
             number(y(value) + 4), grams(value));
}

QString ControlChart::svg() const
{
    QString out = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                 "viewBox=\"0 0 %1 %2\">\n")
                      .arg(Width)
                      .arg(Height);
    out += QStringLiteral("<rect class=\"plot\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>\n")
               .arg(Left)
               .arg(Top)
               .arg(Width - Left - Right)
               .arg(Height - Top - Bottom);
    out += horizontal(QStringLiteral("centre"), 0);
    // A zero tolerance draws only the centre line; otherwise four more lines are drawn, at
    // ±tolerance and ±two thirds of it.
    if (limit > 0) {
        for (const double sign : {1.0, -1.0}) {
            out += horizontal(QStringLiteral("limit"), sign * limit);
            out += horizontal(QStringLiteral("warning"), sign * limit * 2 / 3);
        }
    }
    if (!points.isEmpty()) {
        QString trace;
        for (const Point& point : points)
            trace += number(x(point.time)) + QLatin1Char(',') + number(y(point.deviation)) + QLatin1Char(' ');
        out += QStringLiteral("<polyline class=\"trace\" points=\"%1\"/>\n").arg(trace.trimmed());
    }
    // Failed points get radius 6 against 4, and each point has a tooltip with its time and
    // deviation.
    for (const Point& point : points) {
        const QString when = point.time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        out += QStringLiteral("<circle class=\"point %1\" data-deviation=\"%2\" data-time=\"%3\" cx=\"%4\" "
                              "cy=\"%5\" r=\"%6\"><title>%3: %7 %8</title></circle>\n")
                   .arg(point.passed ? QStringLiteral("pass") : QStringLiteral("fail"), number(point.deviation),
                        when, number(x(point.time)), number(y(point.deviation)), point.passed ? "4" : "6",
                        grams(point.deviation), point.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    }
    for (const QDateTime& end : {first, last}) {
        // The first time is anchored at its start and the last at its end, so both labels stay
        // inside the frame.
        out += QStringLiteral("<text class=\"axis\" x=\"%1\" y=\"%2\" text-anchor=\"%3\">%4</text>\n")
                   .arg(number(x(end)), number(Height - 12), end == first ? "start" : "end",
                        end.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    }
    return out + QStringLiteral("</svg>\n");
}

double ControlChart::drift() const
{
    if (points.size() < 2)
        return 0;
    // Least squares of deviation over days since the first check.
    const QDateTime start = points.first().time;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Point& point : points) {
        const double days = start.msecsTo(point.time) / 86400000.0;
        sx += days;
        sy += point.deviation;
        sxx += days * days;
        sxy += days * point.deviation;
    }
    const double n = points.size();
    const double denominator = n * sxx - sx * sx;
    // Checks all at one moment leave no time spread to fit a slope to.
    if (denominator == 0)
        return 0;
    const double slope = (n * sxy - sx * sy) / denominator;
    // Slope in grams per day times the days spanned. Deviations 0 and 0.001 g one day apart give a
    // drift of 0.001 g.
    return slope * start.msecsTo(points.last().time) / 86400000.0;
}

} // namespace ws::journal
