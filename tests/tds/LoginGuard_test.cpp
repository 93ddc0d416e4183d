/*
 * Tests LoginGuard against a manual clock, so every delay and time stamp below follows only from
 * advanceMs calls. It checks four things: the growing refusal of an address after repeated failed
 * logins, the cap on that refusal, the form of each failure's log line, and how refused
 * connections are noted at most once a minute per address. Log lines reach the fixture through the
 * callback given to the guard.
 */
#include "tds/LoginGuard.h"

#include "platform/ManualClock.h"

#include <gtest/gtest.h>

namespace ws::tds::test {
namespace {

const QString Guesser = QStringLiteral("10.0.0.7");

struct LoginGuardTest : ::testing::Test {
    // The log lines' time stamps come from this clock, which starts at 2026-12-01 08:00.
    std::shared_ptr<platform::ManualClock> clock
        = std::make_shared<platform::ManualClock>(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QStringList logged;
    LoginGuard guard{[this](const QString& line) { logged.append(line); }, clock};
};

// The first five failures, one second apart, return 0. The sixth returns 1000. Each check at
// expected - 1 ms and again at expected ms pins the exact end of the refusal.
TEST_F(LoginGuardTest, AnAddressIsRefusedForAGrowingTimeAfterFiveFailuresWithinAMinute)
{
    // Failures from one address, each once it may try again: after the sixth it is refused for a
    // second, after each later one a second longer.
    const qint64 refusedFor[] = {0, 0, 0, 0, 0, 1000, 2000, 3000};
    for (qint64 expected : refusedFor) {
        EXPECT_EQ(guard.failed(Guesser, QStringLiteral("station")), expected);
        if (expected > 0) {
            clock->advanceMs(expected - 1);
            EXPECT_TRUE(guard.isRefused(Guesser));
            clock->advanceMs(1);
        } else {
            clock->advanceMs(1000);
        }
        EXPECT_FALSE(guard.isRefused(Guesser));
    }
    // Another address is not refused for them.
    EXPECT_FALSE(guard.isRefused(QStringLiteral("10.0.0.8")));
    EXPECT_EQ(guard.failed(QStringLiteral("10.0.0.8"), QStringLiteral("station")), 0);
    // A minute later the earlier failures no longer count.
    clock->advanceMs(60000);
    // After 60 s the old failures have left the minute, so this counts as a first failure again.
    EXPECT_EQ(guard.failed(Guesser, QStringLiteral("station")), 0);
    EXPECT_FALSE(guard.isRefused(Guesser));
}

TEST_F(LoginGuardTest, TheRefusalStopsGrowingAtThirtySeconds)
{
    qint64 refusedFor = 0;
    // The clock never moves here, so all 50 failures fall in one minute. Growing by a second each,
    // the 50th would ask for 45 s without the cap.
    for (int failure = 0; failure < 50; ++failure)
        refusedFor = guard.failed(Guesser, QStringLiteral("station"));
    EXPECT_EQ(refusedFor, LoginGuard::LONGEST_DELAY_MS);
}

TEST_F(LoginGuardTest, EachFailureIsLoggedWithTimeAddressAndTheNameCut)
{
    // The 300-character name appears in the log cut to 128 characters.
    guard.failed(Guesser, QString(300, u'n'));
    guard.failed(QStringLiteral("::1"), QStringLiteral("station"));
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("2026-12-01T08:00:00.000 Login failed from 10.0.0.7 for user '%1'.")
                               .arg(QString(128, u'n')),
                           QStringLiteral("2026-12-01T08:00:00.000 Login failed from ::1 for user 'station'.")}));
}

TEST_F(LoginGuardTest, RefusedConnectionsAreNotedOnceAMinutePerAddress)
{
    // Sixty-one rounds, one second apart. The refusal at 08:00:00 is noted. Those at seconds 1 to
    // 59 are only counted, which makes 59. The one at 08:01:00 is noted with that count.
    for (int second = 0; second < 61; ++second) {
        guard.refused(Guesser, QStringLiteral("it did not log in within 10 seconds"));
        guard.refused(QStringLiteral("10.0.0.8"), QStringLiteral("it has 16 connections open already"));
        clock->advanceMs(1000);
    }
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("2026-12-01T08:00:00.000 Refused a connection from 10.0.0.7: it did not log "
                                          "in within 10 seconds."),
                           QStringLiteral("2026-12-01T08:00:00.000 Refused a connection from 10.0.0.8: it has 16 "
                                          "connections open already."),
                           QStringLiteral("2026-12-01T08:01:00.000 Refused a connection from 10.0.0.7: it did not log "
                                          "in within 10 seconds (and 59 more since the last note)."),
                           QStringLiteral("2026-12-01T08:01:00.000 Refused a connection from 10.0.0.8: it has 16 "
                                          "connections open already (and 59 more since the last note).")}));
}

} // namespace
} // namespace ws::tds::test
