/*
 * Drives StableReadingWait over a balance harness whose in-memory port is fed raw lines and whose
 * clock is moved by hand. After start, the wait emits taken once, with the weight text and the
 * whole line, for the first stable line that arrives later and passes any rule given to start.
 * Moving lines, lines from before the start and lines after a stop are passed over. A balance that
 * has sent nothing for long enough is reported silent and restarted on the next look while the
 * wait goes on.
 */
#include "weighing/StableReadingWait.h"

#include "support/DriverHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ws::weighing {
namespace {

// The wait on a balance driver that has been through its start on an in-memory port.
class StableReadingWaitTest : public ::testing::Test {
protected:
    // The ASSERT ends the test before its body if the harness opened no port, since send writes
    // through that port.
    void SetUp() override
    {
        balance.startConnected();
        ASSERT_NE(balance.port, nullptr);
    }

    // One line from the balance: "S S" stable, "S D" moving.
    void send(const char* line) { balance.port->feed(QByteArray(line) + "\r\n"); }

    balance::testing::DriverHarness balance{"3"};
    StableReadingWait wait{*balance.scale};
    // Each emission of taken is one row: index 0 holds the weight text, index 1 the line as
    // received, end of line included.
    QSignalSpy taken{&wait, &StableReadingWait::taken};
};

TEST_F(StableReadingWaitTest, OnlyAStableReadingSentAfterTheStartEndsTheWait)
{
    send("S S      9.9999 g");
    wait.start();
    wait.look();
    EXPECT_TRUE(taken.isEmpty()) << "a reading from before the start was taken";
    for (const char* moving : {"S D      2.0001 g", "S D      2.0002 g"})
        send(moving);
    EXPECT_TRUE(taken.isEmpty());
    send("S S      2.0003 g");
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0][0].toString().trimmed(), "2.0003");
    EXPECT_EQ(taken[0][1].toString(), "S S      2.0003 g\r\n");
    EXPECT_FALSE(wait.isWaiting());
    // The first reading taken stands.
    send("S S      2.0004 g");
    EXPECT_EQ(taken.size(), 1);
}

TEST_F(StableReadingWaitTest, AReadingAFurtherRuleRefusesLeavesItWaiting)
{
    wait.start([](const QString& weight) { return weight.toDouble() >= 5.0; });
    send("S S      2.0000 g");
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_TRUE(wait.isWaiting());
    send("S S     10.0000 g");
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken[0][0].toString().trimmed(), "10.0000");
}

TEST_F(StableReadingWaitTest, AStoppedWaitTakesNothing)
{
    wait.start();
    wait.stop();
    send("S S      2.0000 g");
    wait.look();
    EXPECT_TRUE(taken.isEmpty());
    EXPECT_FALSE(wait.isWaiting());
}

TEST_F(StableReadingWaitTest, ABalanceGoneQuietIsStartedAgainWhileTheWaitGoesOn)
{
    send("S D      0.0000 g");
    wait.start();
    // Two seconds without a line is not yet silence; eight seconds is, and only the look after
    // that opens the port again.
    balance.clock.advanceMs(2000);
    wait.look();
    EXPECT_FALSE(wait.isSilent());
    EXPECT_FALSE(balance.scale->initializing());
    balance.clock.advanceMs(6000);
    EXPECT_TRUE(wait.isSilent());
    wait.look();
    EXPECT_TRUE(balance.scale->initializing()) << "the port was not opened again";
    EXPECT_TRUE(wait.isWaiting());
    EXPECT_TRUE(taken.isEmpty());
}

} // namespace
} // namespace ws::weighing
