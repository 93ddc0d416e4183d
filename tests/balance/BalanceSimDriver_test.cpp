/*
 * Drives the scale driver against a separate simulator process through a device the simulator
 * provides. `sim.command` sends text orders such as "load", "silence" or "garbage" and gets back
 * "ok\n". Readings arrive in real time, while liveness is judged against the `DeviceDriver`'s
 * manual clock, which the test moves by hand.
 */
#include "DeviceDriver.h"
#include "support/SimulatorProcess.h"

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

using testing::DeviceDriver;

// Processes events until the condition holds or 20000 ms pass, and returns whether it held.
bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

TEST(BalanceSimDriver, InitialisesWeighsTaresAndFollowsSilence)
{
    SimulatorProcess sim;
    // The launch arguments set the simulator's pace, decimal places, settling and random seed, so
    // the readings follow a fixed course.
    ASSERT_TRUE(sim.launch({"--rate", "20", "--decimals", "4", "--settle", "0.5", "--seed", "7"}));
    DeviceDriver d(sim.devicePath());
    ASSERT_TRUE(d.ready);
    EXPECT_EQ(d.scale->Status(), QStringLiteral("CONNECTED"));
    ASSERT_TRUE(d.scale->Initialized());

    // A load settles: dynamic readings first, then the stable weight.
    ASSERT_EQ(sim.command("load 100"), "ok\n");
    // Weight text is right-aligned with leading blanks, so it is trimmed before comparing. With 4
    // decimals, a 100 g load reads "100.0000".
    ASSERT_TRUE(waitFor([&] {
        return d.scale->is_Stable_Weight() && d.scale->Weight().trimmed() == QLatin1String("100.0000");
    }));
    // `stability` records one flag per weight event, so a false entry shows at least one dynamic
    // reading came before the stable one.
    EXPECT_TRUE(d.stability.contains(false));
    // `Stable_Weight` keeps the padding: 11 characters, with three blanks before "100.0000".
    EXPECT_EQ(d.scale->Stable_Weight(), QStringLiteral("   100.0000"));
    EXPECT_TRUE(d.scale->Scale_Active());

    // Tare: the balance zeroes and keeps reporting stable readings.
    d.scale->Tare_Scale();
    ASSERT_TRUE(waitFor([&] {
        return d.scale->is_Stable_Weight() && d.scale->Weight().trimmed() == QLatin1String("0.0000");
    }));
    // The simulator's status reply carries the tare in its second comma-separated field, so this
    // confirms the tare command reached the balance.
    EXPECT_EQ(QString::fromLatin1(sim.command("status")).section(QLatin1Char(','), 1, 1).trimmed(),
              QStringLiteral("tare 100.0000 g"));

    // Silence: more than five seconds without a line make the balance inactive.
    ASSERT_EQ(sim.command("silence on"), "ok\n");
    // The real-time wait lets the last lines drain before the manual clock is moved. At 5999 ms
    // after the last line the balance is still active; at 6000 ms it is not.
    QTest::qWait(300);
    d.clock.advanceMs(5999);
    EXPECT_TRUE(d.scale->Scale_Active());
    d.clock.advanceMs(1);
    EXPECT_FALSE(d.scale->Scale_Active());

    ASSERT_EQ(sim.command("silence off"), "ok\n");
    // Only a fresh line, stamped at the advanced manual clock time, makes the balance active
    // again.
    ASSERT_TRUE(waitFor([&] { return d.scale->Scale_Active(); }));
    EXPECT_EQ(d.scale->Weight().trimmed(), QStringLiteral("0.0000"));
}

// Floods the driver with noise, an over-long line and error replies, then checks that a normal 10
// g load still reads "10.00" with 2 decimals.
TEST(BalanceSimDriver, SurvivesGarbageAndErrorReplies)
{
    SimulatorProcess sim;
    ASSERT_TRUE(sim.launch({"--rate", "50", "--decimals", "2", "--settle", "0", "--seed", "11"}));
    DeviceDriver d(sim.devicePath());
    ASSERT_TRUE(d.ready);
    int dropped = 0;
    // Counts `LineDropped` reports; the over-long line from "longline" should cause at least one.
    QObject::connect(d.scale.get(), &ScaleObj::LineDropped, [&] { ++dropped; });

    ASSERT_EQ(sim.command("garbage 5000"), "ok\n");
    ASSERT_EQ(sim.command("longline 5000"), "ok\n");
    ASSERT_EQ(sim.command("error ES"), "ok\n");
    // An "ES" reply sets the fault "ERROR" and ends the stable state.
    ASSERT_TRUE(waitFor([&] { return d.scale->Reading_Fault() == QLatin1String("ERROR"); }));
    EXPECT_FALSE(d.scale->is_Stable_Weight());
    ASSERT_EQ(sim.command("error off"), "ok\n");
    ASSERT_EQ(sim.command("unit kg"), "ok\n");
    // Weights sent in kg set "NOT GRAMS" instead of a reading.
    ASSERT_TRUE(waitFor([&] { return d.scale->Reading_Fault() == QLatin1String("NOT GRAMS"); }));
    EXPECT_FALSE(d.scale->is_Stable_Weight());
    ASSERT_EQ(sim.command("unit g"), "ok\n");
    ASSERT_EQ(sim.command("load 10"), "ok\n");

    ASSERT_TRUE(waitFor([&] {
        return d.scale->is_Stable_Weight() && d.scale->Weight().trimmed() == QLatin1String("10.00");
    }));
    // The next stable weight in grams clears the fault text.
    EXPECT_TRUE(d.scale->Reading_Fault().isEmpty());
    EXPECT_GE(dropped, 1);
    // Even after 5000 bytes of garbage and a long line, the buffer stays under the line cap.
    EXPECT_LT(d.scale->Buffer().size(), ScaleObj::MaxLineLength);
}

} // namespace
} // namespace ws::balance
