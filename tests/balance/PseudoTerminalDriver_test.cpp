#include "PseudoTerminal.h"
#include "QtPrinters.h"

#include "balance/QtSerialPort.h"
#include "balance/ScaleObj.h"
#include "platform/ManualClock.h"
#include "shell/Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

using testing::PseudoTerminal;

// A driver whose every port number leads to one device, as a site with a fixed device has it.
class PtyDriver {
public:
    explicit PtyDriver(const QString& device)
    {
        QFile ini(home.filePath(QStringLiteral("Software.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[communication]\nport=1\n");
        ini.close();
        scale = std::make_unique<ScaleObj>(ScaleObj::Environment{
            session, clock, QtSerialPort::factory([device](int) { return device; }), home.path()});
        QObject::connect(scale.get(), &ScaleObj::WeightOnChange,
                         [this](const QString& text) { weights << text; });
        scale->Start();
        ready = QTest::qWaitFor([this] { return !scale->initializing(); }, 10000);
    }

    QTemporaryDir home;
    shell::Session session;
    platform::ManualClock clock;
    std::unique_ptr<ScaleObj> scale;
    QStringList weights;
    bool ready = false;
};

TEST(PseudoTerminalDriver, ReceivesLinesCutAnywhereAndTares)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    PtyDriver d(pty.devicePath());
    ASSERT_TRUE(d.ready);
    ASSERT_EQ(d.scale->Status(), QStringLiteral("CONNECTED"));
    ASSERT_TRUE(d.scale->Initialized());

    pty.sendPaced("S D     1.2000 g\r\nTA \r\nS S    12.3456 g\r", 3);
    pty.sendPaced("\n", 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.weights.size() == 2; }, 10000));

    EXPECT_EQ(d.weights, (QStringList{"     1.2000", "    12.3456"}));
    EXPECT_EQ(d.scale->Stable_Weight(), QStringLiteral("    12.3456"));
    EXPECT_TRUE(d.scale->is_Stable_Weight());
    EXPECT_TRUE(d.scale->Scale_Active());

    d.scale->Tare_Scale();
    EXPECT_EQ(pty.waitForInput("TI\r\n"), QByteArray("TI\r\n"));
}

TEST(PseudoTerminalDriver, StaleInputBeforeOpeningIsDiscarded)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    PtyDriver d(pty.devicePath());
    d.scale->Toggle_Reading(false);
    pty.sendPaced("S S     9.9999 g\r\n");

    d.scale->do_Initialization();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.scale->initializing(); }, 10000));
    pty.sendPaced("S S     2.0000 g\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.weights.isEmpty(); }, 10000));

    EXPECT_EQ(d.weights, QStringList{"     2.0000"});
}

TEST(PseudoTerminalDriver, MissingDeviceEndsNotConnected)
{
    QTemporaryDir nowhere;
    PtyDriver d(nowhere.filePath(QStringLiteral("ttyNone")));
    ASSERT_TRUE(d.ready);

    EXPECT_EQ(d.scale->Status(), QStringLiteral("NOT CONNECTED"));
    EXPECT_EQ(d.scale->Initialization_Error(), 10);
    EXPECT_EQ(d.scale->Initialization_Message(), QStringLiteral("Port Assignment Failure"));
    EXPECT_FALSE(d.scale->Initialized());
}

} // namespace
} // namespace ws::balance
