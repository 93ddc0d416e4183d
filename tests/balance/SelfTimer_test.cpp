/*
 * Checks SelfTimer against a ManualClock, so each Seconds value carried by the Timer signal can be
 * predicted. setInterval starts the timer, and the count starts at its first tick. The count
 * survives setEnabled(false) followed by setEnabled(true), and Reset starts it again. nextTick
 * clears the spy and waits for one fresh tick.
 */
#include "balance/SelfTimer.h"
#include "platform/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

// Only bounds spy.wait in milliseconds; the expected seconds come from the manual clock.
constexpr int Wait = 10000;

// Waits for the next tick and answers its Seconds.
double nextTick(QSignalSpy& spy)
{
    // Drops ticks caught earlier, so the value read comes from a tick after the clock was last
    // moved.
    spy.clear();
    // -1.0 on a timeout can never equal an expected reading, since all of them are zero or more.
    if (!spy.wait(Wait))
        return -1.0;
    return spy.takeFirst().at(0).toDouble();
}

TEST(SelfTimer, StartsEnabledWithoutTicking)
{
    platform::ManualClock clock;
    SelfTimer timer(clock);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 0);
    EXPECT_FALSE(timer.isRunning());
}

TEST(SelfTimer, ReportsSecondsSinceTheFirstTick)
{
    platform::ManualClock clock;
    SelfTimer timer(clock);
    QSignalSpy spy(&timer, &SelfTimer::Timer);
    // The clock already reads 123456 ms, yet the first tick reports 0.0, because seconds count
    // from that tick.
    clock.advanceMs(123456);

    timer.setInterval(20);
    ASSERT_TRUE(timer.isRunning());
    EXPECT_EQ(nextTick(spy), 0.0);
    clock.advanceMs(200);
    EXPECT_EQ(nextTick(spy), 0.2);
    clock.advanceMs(1234);
    // Readings are cumulative: 200 + 1234 = 1434 ms since the first tick gives 1.434.
    EXPECT_EQ(nextTick(spy), 1.434);
}

TEST(SelfTimer, FirstTickAtClockZeroStillMarksTheStart)
{
    platform::ManualClock clock;
    SelfTimer timer(clock);
    QSignalSpy spy(&timer, &SelfTimer::Timer);

    // Here the first tick comes at clock 0 and must still count as the start, so 400 ms later the
    // reading is 0.4.
    timer.setInterval(20);
    EXPECT_EQ(nextTick(spy), 0.0);
    clock.advanceMs(400);
    EXPECT_EQ(nextTick(spy), 0.4);
}

TEST(SelfTimer, DisableAndEnableKeepsTheCount)
{
    platform::ManualClock clock;
    SelfTimer timer(clock);
    QSignalSpy spy(&timer, &SelfTimer::Timer);
    timer.setInterval(20);
    EXPECT_EQ(nextTick(spy), 0.0);

    timer.setEnabled(false);
    EXPECT_FALSE(timer.isRunning());
    clock.advanceMs(3000);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isRunning());
    // The 3000 ms spent disabled are still counted, so disabling pauses ticking without moving the
    // start.
    EXPECT_EQ(nextTick(spy), 3.0);
}

TEST(SelfTimer, ResetStartsTheCountAgain)
{
    platform::ManualClock clock;
    SelfTimer timer(clock);
    QSignalSpy spy(&timer, &SelfTimer::Timer);
    timer.setInterval(20);
    nextTick(spy);
    clock.advanceMs(700);

    // 700 ms in, Reset makes the next tick the new start (0.0) and leaves the timer running.
    timer.Reset();
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(nextTick(spy), 0.0);
    clock.advanceMs(50);
    EXPECT_EQ(nextTick(spy), 0.05);
}

TEST(SelfTimer, IntervalSettings)
{
    struct Case {
        const char* name;
        bool enabled;
        QList<qint32> intervals;
        qint32 interval;
        bool running;
    };
    const Case cases[] = {
        {"negative ignored on a running timer", true, {200, -5}, 200, true},
        {"negative ignored on a new timer", true, {-1}, 0, false},
        {"zero stops", true, {200, 0}, 0, false},
        {"disabled never runs", false, {200}, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ManualClock clock;
        SelfTimer timer(clock);
        // Enabled is set before the intervals, so in the disabled case setInterval(200) is kept
        // but never starts the timer.
        timer.setEnabled(c.enabled);
        for (qint32 value : c.intervals)
            timer.setInterval(value);
        EXPECT_EQ(timer.Interval(), c.interval);
        EXPECT_EQ(timer.isRunning(), c.running);
        EXPECT_EQ(timer.Enabled(), c.enabled);
    }
}

} // namespace
} // namespace ws::balance
