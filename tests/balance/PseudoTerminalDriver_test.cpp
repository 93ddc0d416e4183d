/*
 * Runs the real serial driver on a pseudo-terminal created in the test. It checks line assembly
 * across arbitrary cuts, tare output, discarding of input sent while the port is closed, and a
 * missing device.
 */
#include "PseudoTerminal.h"

#include "DeviceDriver.h"

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

using testing::DeviceDriver;
using testing::PseudoTerminal;

// Lines cut every 3 bytes, with the final CR and LF sent separately, still give two weight events;
// the "TA" reply carries no reading.
TEST(PseudoTerminalDriver, ReceivesLinesCutAnywhereAndTares)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    DeviceDriver d(pty.devicePath());
    ASSERT_TRUE(d.ready);
    ASSERT_EQ(d.scale->Status(), QStringLiteral("CONNECTED"));
    ASSERT_TRUE(d.scale->Initialized());

    pty.sendPaced("S D     1.2000 g\r\nTA \r\nS S    12.3456 g\r", 3);
    pty.sendPaced("\n", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.weights.size() == 2; }, 10000));

    // The dynamic reading comes first, so `Stable_Weight` and the stable flag come only from the
    // second line.
    EXPECT_EQ(d.weights, (QStringList{"     1.2000", "    12.3456"}));
    EXPECT_EQ(d.scale->Stable_Weight(), QStringLiteral("    12.3456"));
    EXPECT_TRUE(d.scale->is_Stable_Weight());
    EXPECT_TRUE(d.scale->Scale_Active());

    d.scale->Tare_Scale();
    // Taring a connected balance writes "TI\r\n", which the master side reads back.
    EXPECT_EQ(pty.waitForInput("TI\r\n"), QByteArray("TI\r\n"));
}

TEST(PseudoTerminalDriver, StaleInputBeforeOpeningIsDiscarded)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    DeviceDriver d(pty.devicePath());
    // With reading switched off, the 9.9999 line waits unread in the pseudo-terminal.
    // Re-initialising must not deliver it as a weight, so only the later 2.0000 appears.
    d.scale->Toggle_Reading(false);
    pty.sendPaced("S S     9.9999 g\r\n");

    d.scale->do_Initialization();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.scale->initializing(); }, 10000));
    pty.sendPaced("S S     2.0000 g\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.weights.isEmpty(); }, 10000));

    EXPECT_EQ(d.weights, QStringList{"     2.0000"});
}

// `ready` is true because the sequence still finishes; it ends with error 10, the
// assignment-failure message and the driver not initialised.
TEST(PseudoTerminalDriver, MissingDeviceEndsNotConnected)
{
    QTemporaryDir nowhere;
    DeviceDriver d(nowhere.filePath(QStringLiteral("ttyNone")));
    ASSERT_TRUE(d.ready);

    EXPECT_EQ(d.scale->Status(), QStringLiteral("NOT CONNECTED"));
    EXPECT_EQ(d.scale->Initialization_Error(), 10);
    EXPECT_EQ(d.scale->Initialization_Message(), QStringLiteral("Port Assignment Failure"));
    EXPECT_FALSE(d.scale->Initialized());
}

} // namespace
} // namespace ws::balance
