#include "platform/SignalWatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace ws::platform::test {
namespace {

// A signal is caught in its handler and reaches the event loop as a Qt signal, where the program
// may end as it ends by hand.
TEST(SignalWatcher, ASignalArrivesOnTheEventLoopInsteadOfEndingTheProcess)
{
    SignalWatcher watcher({SIGUSR1, SIGUSR2});
    QSignalSpy received(&watcher, &SignalWatcher::received);
    ASSERT_EQ(std::raise(SIGUSR2), 0);
    ASSERT_EQ(std::raise(SIGUSR1), 0);
    EXPECT_TRUE(received.isEmpty()); // nothing runs inside the handler
    ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 2; }, 5000));
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGUSR2);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGUSR1);
}

} // namespace
} // namespace ws::platform::test
