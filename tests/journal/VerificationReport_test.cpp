/*
 * Builds verification records in the journal's format, reads them through VerificationHistory, and
 * checks the SVG control chart and HTML report made from them. It also checks the report command,
 * which reads journal files by day. The chart test recovers lines and points from the SVG by regex
 * on their class and data attributes and compares their y coordinates. That checks the chart's
 * geometry without fixing pixel values. A check of another balance in the fixture lets
 * keepInstrument's filtering be seen.
 */
#include "journal/ControlChart.h"
#include "journal/Journal.h"
#include "journal/JournalRecord.h"
#include "journal/VerificationHistory.h"
#include "journal/VerificationReport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ws::journal;

namespace {

// value holds data-value for a line or data-deviation for a point; x and y come from x1 and y1 or
// from cx and cy.
struct Drawn {
    QString kind; // "centre", "limit", "warning" or "point pass" / "point fail"
    double value;
    double x;
    double y;
};

// The lines and points of one chart, read back from its SVG.
QList<Drawn> drawn(const QString& svg)
{
    QList<Drawn> all;
    // The attribute order is part of the match; if the chart wrote its attributes in another order
    // these patterns would find nothing.
    static const QRegularExpression line(
        "<line class=\"(\\w+)\" data-value=\"([-0-9.e]+)\" x1=\"([-0-9.e]+)\" y1=\"([-0-9.e]+)\"");
    static const QRegularExpression point(
        "<circle class=\"(point \\w+)\" data-deviation=\"([-0-9.e]+)\" data-time=\"[^\"]*\" cx=\"([-0-9.e]+)\" "
        "cy=\"([-0-9.e]+)\"");
    // Lines are collected before points, so each kind stays in the order it appears in the SVG.
    for (const QRegularExpression* pattern : {&line, &point}) {
        for (auto match = pattern->globalMatch(svg); match.hasNext();) {
            const auto found = match.next();
            all.append({found.captured(1), found.captured(2).toDouble(), found.captured(3).toDouble(),
                        found.captured(4).toDouble()});
        }
    }
    return all;
}

QList<Drawn> ofKind(const QList<Drawn>& all, const QString& kind)
{
    QList<Drawn> chosen;
    for (const Drawn& item : all) {
        if (item.kind == kind)
            chosen.append(item);
    }
    return chosen;
}

double yOf(const QList<Drawn>& all, const QString& kind, double value)
{
    for (const Drawn& item : all) {
        // qFuzzyCompare fails against zero, so both sides are shifted by 1 to find the centre line
        // at 0.
        if (item.kind == kind && qFuzzyCompare(1 + item.value, 1 + value))
            return item.y;
    }
    // Records the failure and returns -1 so the test carries on.
    ADD_FAILURE() << "no " << kind.toStdString() << " line at " << value;
    return -1;
}

// A verification record as the station writes it; the 10 g and 100 g standards pass at nominal.
QByteArray check(const QString& time, const QString& instrument, const QString& reading2g, bool passed,
                 qint64 seq)
{
    JournalRecord record(QStringLiteral("verification"));
    record.set("time", time).set("station", "bench-1").set("instrument", instrument);
    record.set("employee", "1001").set("employee name", "Ann Weigher");
    // Only the 2 g reading varies; the 10 g and 100 g standards read their nominal values and
    // pass.
    const QString readings[3] = {reading2g, "10.0000", "100.0000"};
    const QString tolerances[3] = {"0.003", "0.005", "0.02"};
    const QString names[3] = {"2g", "10g", "100g"};
    for (int i = 0; i < 3; ++i) {
        record.set(names[i] + " tolerance", tolerances[i]).set(names[i] + " reading", readings[i]);
        // A failed check fails only on its 2 g standard.
        record.set(names[i] + " result", i == 0 && !passed ? "FAIL" : "PASS");
    }
    record.set("result", passed ? "PASS" : "FAIL").set("recorded", passed ? "yes" : "no");
    // Every line uses FirstPrev, so these lines do not form a chain; the history reader is given
    // them as they are.
    return JournalRecord::line(record.body(seq, JournalRecord::FirstPrev));
}

// Four checks of BAL01 over three days, the third failed, and one of another balance.
QByteArray fixture()
{
    // The 2 g deviations are 0, +0.003, +0.0045 (failed), -0.1 for BAL02, and -0.002.
    return check("2026-12-01T07:00:00.000+01:00", "BAL01", "2.0000", true, 1)
        + check("2026-12-02T07:00:00.000+01:00", "BAL01", "2.0030", true, 2)
        + check("2026-12-02T07:10:00.000+01:00", "BAL01", "2.0045", false, 3)
        + check("2026-12-02T07:20:00.000+01:00", "BAL02", "1.9000", false, 4)
        + check("2026-12-03T07:00:00.000+01:00", "BAL01", "1.9980", true, 5);
}

TEST(ControlChartOfTheTwoGramStandard, DrawsEachCheckAgainstTheToleranceAndTwoThirdsOfIt)
{
    VerificationHistory history;
    history.readText(fixture());
    history.keepInstrument("BAL01");
    // Index 0 picks the 2 g standard's chart, the first of the three standards in each record.
    const QList<Drawn> all = drawn(ControlChart(history.checks(), 0).svg());

    const double centre = yOf(all, "centre", 0);
    // The limits lie at plus and minus the 0.003 tolerance, and the warnings at two thirds of it,
    // plus and minus 0.002.
    const double upper = yOf(all, "limit", 0.003);
    const double lower = yOf(all, "limit", -0.003);
    const double upperWarning = yOf(all, "warning", 0.002);
    const double lowerWarning = yOf(all, "warning", -0.002);
    // Limits and warning limits lie symmetric about the centre, in that order.
    EXPECT_LT(upper, upperWarning);
    EXPECT_LT(upperWarning, centre);
    EXPECT_NEAR(centre - upper, lower - centre, 1e-9);
    EXPECT_NEAR(centre - upperWarning, lowerWarning - centre, 1e-9);
    // Three times the warning gap equals twice the limit gap, which puts the warning at two thirds
    // of the tolerance.
    EXPECT_NEAR((centre - upperWarning) * 3, (centre - upper) * 2, 1e-9);

    const QList<Drawn> passed = ofKind(all, "point pass");
    const QList<Drawn> failed = ofKind(all, "point fail");
    ASSERT_EQ(passed.size(), 3);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_NEAR(passed[0].value, 0, 1e-9);
    EXPECT_NEAR(passed[0].y, centre, 1e-9);
    EXPECT_NEAR(passed[1].value, 0.003, 1e-9);
    // A deviation of exactly 0.003 still passes and lies on the upper limit; 0.0045 fails and lies
    // above it.
    EXPECT_NEAR(passed[1].y, upper, 1e-9);
    EXPECT_NEAR(passed[2].value, -0.002, 1e-9);
    EXPECT_NEAR(passed[2].y, lowerWarning, 1e-9);
    EXPECT_NEAR(failed[0].value, 0.0045, 1e-9);
    EXPECT_LT(failed[0].y, upper);
    // Time runs from left to right.
    EXPECT_LT(passed[0].x, passed[1].x);
    EXPECT_LT(passed[1].x, failed[0].x);
    EXPECT_LT(failed[0].x, passed[2].x);
}

TEST(VerificationReportPage, SummarisesTheChecksAndNeedsNoNetwork)
{
    VerificationHistory history;
    history.readText(fixture());
    history.keepInstrument("BAL01");
    // The report covers the fixture's three days and is dated noon on the last of them.
    const QString page = VerificationReport::html(history.checks(), {"BAL01", QDate(2026, 12, 1), QDate(2026, 12, 3)},
                                                  QDateTime(QDate(2026, 12, 3), QTime(12, 0)));

    EXPECT_TRUE(page.contains("<h1>Balance verification history: BAL01</h1>"));
    // The cells 4, 1 and 3 match BAL01's four checks, its one failure and its three passes.
    EXPECT_TRUE(page.contains("<tr><td>4</td><td>1</td><td>3</td>"));
    // Three charts, as many as the standards each check records.
    EXPECT_EQ(page.count("<svg "), 3);
    EXPECT_EQ(page.count("<tr class=\"fail\">"), 1);
    EXPECT_EQ(page.count("<tr class=\"pass\">"), 3);
    // keepInstrument has dropped BAL02.
    EXPECT_FALSE(page.contains("BAL02"));
    // Nothing is fetched: no scripts, links, sources or style urls.
    for (const char* fetch : {"<script", "<link", "src=", "href=", "url(", "@import"})
        EXPECT_FALSE(page.contains(fetch)) << fetch;
}

TEST(VerificationReportCommand, ReadsTheJournalFilesOfItsDays)
{
    QTemporaryDir dir;
    // The real clock is used because the command picks its files by days counted back from now.
    const QDate today = QDate::currentDate();
    const auto write = [&dir](const QDate& day, const QByteArray& text) {
        // Journal::fileName gives the per-day name that the command looks for.
        QFile file(QDir(dir.path()).filePath(Journal::fileName(day)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const QString now = Journal::timeText(QDateTime::currentDateTime());
    const QString old = Journal::timeText(QDateTime::currentDateTime().addDays(-10));
    write(today, check(now, "BAL01", "2.0010", true, 1));
    // This record is ten days old, outside the seven-day window, so the page shows one pass row.
    write(today.addDays(-10), check(old, "BAL01", "2.0010", true, 1));
    const QString out = dir.filePath("report.html");

    ASSERT_EQ(VerificationReport::main({"--journal", dir.path(), "--days", "7", "--out", out}), 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    EXPECT_EQ(page.count("<tr class=\"pass\">"), 1);
    // A non-numeric --days and a missing --out both exit with 2.
    EXPECT_EQ(VerificationReport::main({"--journal", dir.path(), "--days", "none", "--out", out}), 2);
    EXPECT_EQ(VerificationReport::main({"--journal", dir.path()}), 2);
}

} // namespace
