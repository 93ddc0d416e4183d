/*
 * Exercises the simulated balance model directly, with no process or device. Each test builds a
 * model from a seed, changes its settings and reads the lines it would send at chosen times in
 * seconds. Because nextLine takes the current time as an argument, settling and tare are checked
 * at exact instants without any waiting. Expected lines are the full bytes including CR LF, so a
 * layout change shows up here too.
 */
#include "BalanceModel.h"

#include <QList>

#include <gtest/gtest.h>

using ws::balancesim::BalanceModel;
using ws::balancesim::ErrorReply;

namespace {

// Skips the four-byte prefix such as "S S " and trims the 10-character value field, e.g. "S S
// 100.00 g\r\n" gives "100.00".
QByteArray valueOf(const QByteArray& line)
{
    return line.mid(4, 10).trimmed();
}

TEST(BalanceModelTest, StartsEmptyAndStable)
{
    BalanceModel balance(1);
    EXPECT_EQ(balance.nextLine(0.0), QByteArray("S S       0.00 g\r\n"));
    EXPECT_EQ(balance.linesSent(), 1u);
}

TEST(BalanceModelTest, ALoadIsDynamicForTheSettleTimeApproachingItThenExact)
{
    BalanceModel balance(1);
    balance.setSettleSeconds(1.0);
    // The load goes on at time 10 with a 1 s settle, so readings before 11 must be dynamic.
    balance.placeLoad(100.0, 10.0);
    double previous = 0.0;
    // Nine readings from 10.1 to 10.9, each strictly higher than the last and still below 100.
    for (double t = 10.1; t < 10.95; t += 0.1) {
        const QByteArray line = balance.nextLine(t);
        ASSERT_TRUE(line.startsWith("S D ")) << line.constData();
        const double shown = valueOf(line).toDouble();
        EXPECT_GT(shown, previous);
        EXPECT_LT(shown, 100.0);
        previous = shown;
    }
    // At exactly the settle time the reading is stable and exact, and it stays so later.
    EXPECT_EQ(balance.nextLine(11.0), QByteArray("S S     100.00 g\r\n"));
    EXPECT_EQ(balance.nextLine(30.0), QByteArray("S S     100.00 g\r\n"));
}

TEST(BalanceModelTest, RemovingTheLoadSettlesBackToZero)
{
    BalanceModel balance(1);
    balance.setSettleSeconds(0.5);
    balance.placeLoad(20.0, 0.0);
    // Removed at 1.0 with a 0.5 s settle: still dynamic at 1.2 and back to zero at 1.5.
    balance.removeLoad(1.0);
    EXPECT_TRUE(balance.nextLine(1.2).startsWith("S D "));
    EXPECT_EQ(balance.nextLine(1.5), QByteArray("S S       0.00 g\r\n"));
}

TEST(BalanceModelTest, TareZeroesTheDisplayAndAnswersWithTheTare)
{
    BalanceModel balance(1);
    balance.setSettleSeconds(0.0);
    balance.placeLoad(50.0, 0.0);
    // TI answers with the tare in force, 50 g. Afterwards the display shows load minus tare: 62.5
    // − 50 = 12.50, and −50.00 once the load is gone.
    EXPECT_EQ(balance.answer("TI"), QByteArray("TA A      50.00 g\r\n"));
    EXPECT_EQ(balance.nextLine(1.1), QByteArray("S S       0.00 g\r\n"));
    balance.placeLoad(62.5, 2.0);
    EXPECT_EQ(balance.nextLine(2.1), QByteArray("S S      12.50 g\r\n"));
    balance.removeLoad(3.0);
    EXPECT_EQ(balance.nextLine(3.1), QByteArray("S S     -50.00 g\r\n"));
}

TEST(BalanceModelTest, OtherCommandsFromTheStationGetTheSyntaxError)
{
    BalanceModel balance(1);
    EXPECT_EQ(balance.answer("ID"), QByteArray("ES\r\n"));
    // Commands are case-sensitive, so "ti" is a syntax error, and an empty command gets no answer
    // at all.
    EXPECT_EQ(balance.answer("ti"), QByteArray("ES\r\n"));
    EXPECT_EQ(balance.answer(""), QByteArray());
}

TEST(BalanceModelTest, ErrorRepliesReplaceTheWeightLinesUntilOff)
{
    BalanceModel balance(1);
    balance.setErrorReply(ErrorReply::Overload);
    EXPECT_EQ(balance.nextLine(0.0), QByteArray("S +\r\n"));
    // Switching the error off brings the weight lines back.
    balance.setErrorReply(ErrorReply::Off);
    EXPECT_EQ(balance.nextLine(0.1), QByteArray("S S       0.00 g\r\n"));
}

TEST(BalanceModelTest, DecimalsAndUnitChangeTheLine)
{
    BalanceModel balance(1);
    balance.setSettleSeconds(0.0);
    balance.setDecimals(4);
    balance.setUnit("mg");
    balance.placeLoad(2.5, 0.0);
    // The unit only changes the label; 2.5 is printed with four decimals as it is, not converted.
    EXPECT_EQ(balance.nextLine(0.1), QByteArray("S S     2.5000 mg\r\n"));
}

TEST(BalanceModelTest, NoiseIsRepeatableForASeedAndStableLinesFlickerByOneDigitAtMost)
{
    // Same settings and times for every run, so only the seed can make the lines differ.
    const auto run = [](quint64 seed) {
        BalanceModel balance(seed);
        balance.setNoise(0.5);
        balance.setSettleSeconds(1.0);
        balance.placeLoad(10.0, 0.0);
        QList<QByteArray> lines;
        for (int i = 0; i < 40; ++i)
            lines.append(balance.nextLine(i * 0.1));
        return lines;
    };
    const QList<QByteArray> first = run(7);
    EXPECT_EQ(first, run(7));
    EXPECT_NE(first, run(8));
    int flickers = 0;
    // The first ten lines, at times 0.0 to 0.9, fall inside the 1 s settle; the remaining 30 must
    // all be stable.
    for (const QByteArray& line : first.mid(10)) {
        ASSERT_TRUE(line.startsWith("S S ")) << line.constData();
        const QByteArray shown = valueOf(line);
        EXPECT_TRUE(shown == "9.99" || shown == "10.00" || shown == "10.01") << shown.constData();
        flickers += shown != "10.00";
    }
    EXPECT_GT(flickers, 0);
    // The noise must show on some stable lines but on fewer than half of them.
    EXPECT_LT(flickers, 15);
}

TEST(BalanceModelTest, SequenceShowsTheLineNumber)
{
    BalanceModel balance(1);
    balance.setSequence(true);
    balance.placeLoad(5.0, 0.0);
    // With sequence on, the value field carries the line count (1, 2) instead of the 5 g load.
    EXPECT_EQ(balance.nextLine(0.0), QByteArray("S S       1.00 g\r\n"));
    EXPECT_EQ(balance.nextLine(0.1), QByteArray("S S       2.00 g\r\n"));
}

TEST(BalanceModelTest, GarbageIsRepeatableForASeedAndLongLinesHaveNoTerminator)
{
    BalanceModel one(3);
    BalanceModel two(3);
    // Two models with the same seed give the same garbage; longLine repeats digits then capital
    // letters and has no CR LF.
    const QByteArray garbage = one.garbage(300);
    EXPECT_EQ(garbage.size(), 300);
    EXPECT_EQ(garbage, two.garbage(300));
    EXPECT_EQ(BalanceModel::longLine(40), QByteArray("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));
}

TEST(BalanceModelTest, StatusDescribesTheState)
{
    BalanceModel balance(1);
    balance.setSettleSeconds(1.5);
    balance.placeLoad(20.0, 0.0);
    balance.nextLine(0.1);
    EXPECT_EQ(balance.status(0.2).toStdString(), "load 20.00 g, tare 0.00 g, dynamic, settle 1.5 s, noise 0 g, "
                                                 "decimals 2, rate 10/s, unpaced, silence off, error off, lines 1");
    balance.setBaud(9600);
    // Setting a baud rate replaces "unpaced" with the rate in baud.
    EXPECT_TRUE(balance.status(0.2).contains(", rate 10/s, 9600 baud, silence off, "));
}

} // namespace
