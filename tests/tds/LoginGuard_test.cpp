#include "tds/LoginGuard.h"

#include "platform/ManualClock.h"

#include <gtest/gtest.h>

namespace ws::tds::test {
namespace {

struct LoginGuardTest : ::testing::Test {
    std::shared_ptr<platform::ManualClock> clock
        = std::make_shared<platform::ManualClock>(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QStringList logged;
    LoginGuard guard{[this](const QString& line) { logged.append(line); }, clock};
};

TEST_F(LoginGuardTest, RefusalsSlowDownAfterFiveFailuresWithinAMinute)
{
    // Failures a second apart from one address: the sixth waits one second, each later one more.
    const qint64 delays[] = {0, 0, 0, 0, 0, 1000, 2000, 3000};
    for (qint64 expected : delays) {
        EXPECT_EQ(guard.failed(QStringLiteral("10.0.0.7"), QStringLiteral("station")), expected);
        clock->advanceMs(1000);
    }
    // Another address is not slowed by them.
    EXPECT_EQ(guard.failed(QStringLiteral("10.0.0.8"), QStringLiteral("station")), 0);
    // A minute later the earlier failures no longer count.
    clock->advanceMs(60000);
    EXPECT_EQ(guard.failed(QStringLiteral("10.0.0.7"), QStringLiteral("station")), 0);
}

TEST_F(LoginGuardTest, TheDelayStopsGrowingAtThirtySeconds)
{
    qint64 delay = 0;
    for (int failure = 0; failure < 50; ++failure)
        delay = guard.failed(QStringLiteral("10.0.0.7"), QStringLiteral("station"));
    EXPECT_EQ(delay, LoginGuard::LONGEST_DELAY_MS);
}

TEST_F(LoginGuardTest, EachFailureIsLoggedWithTimeAddressAndTheNameCut)
{
    guard.failed(QStringLiteral("10.0.0.7"), QString(300, u'n'));
    guard.failed(QStringLiteral("::1"), QStringLiteral("station"));
    EXPECT_EQ(logged,
              QStringList({QStringLiteral("2026-12-01T08:00:00.000 Login failed from 10.0.0.7 for user '%1'.")
                               .arg(QString(128, u'n')),
                           QStringLiteral("2026-12-01T08:00:00.000 Login failed from ::1 for user 'station'.")}));
}

} // namespace
} // namespace ws::tds::test
