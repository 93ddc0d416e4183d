#include "DeviceDriver.h"
#include "support/QtPrinters.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

using testing::DeviceDriver;

#ifdef BALANCE_SIM_PATH
const QString SimulatorProgram = QStringLiteral(BALANCE_SIM_PATH);
#else
const QString SimulatorProgram;
#endif

// The balance simulator as a child process: its first output line is the device, and control
// commands go to its standard input, each answered with one line.
class Simulator {
public:
    explicit Simulator(const QStringList& arguments)
    {
        process.start(SimulatorProgram, arguments);
        if (process.waitForStarted(10000) && waitForLine())
            device = QString::fromLocal8Bit(process.readLine().trimmed());
    }
    ~Simulator()
    {
        process.write("quit\n");
        if (!process.waitForFinished(5000))
            process.kill();
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Gives one control command and answers the simulator's reply.
    QString command(const QByteArray& line)
    {
        process.write(line + "\n");
        if (!waitForLine())
            return QString();
        return QString::fromLocal8Bit(process.readLine().trimmed());
    }

    QString device;

private:
    bool waitForLine()
    {
        return QTest::qWaitFor([this] { return process.canReadLine(); }, 10000);
    }

    QProcess process;
};

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 20000);
}

TEST(BalanceSimDriver, InitialisesWeighsTaresAndFollowsSilence)
{
    if (SimulatorProgram.isEmpty())
        GTEST_SKIP() << "balance-sim is not part of this build";
    Simulator sim({"--rate", "20", "--decimals", "4", "--settle", "0.5", "--seed", "7"});
    ASSERT_FALSE(sim.device.isEmpty());
    DeviceDriver d(sim.device);
    ASSERT_TRUE(d.ready);
    EXPECT_EQ(d.scale->Status(), QStringLiteral("CONNECTED"));
    ASSERT_TRUE(d.scale->Initialized());

    // A load settles: dynamic readings first, then the stable weight.
    ASSERT_EQ(sim.command("load 100"), QStringLiteral("ok"));
    ASSERT_TRUE(waitFor([&] {
        return d.scale->is_Stable_Weight() && d.scale->Weight().trimmed() == QLatin1String("100.0000");
    }));
    EXPECT_TRUE(d.stability.contains(false));
    EXPECT_EQ(d.scale->Stable_Weight(), QStringLiteral("   100.0000"));
    EXPECT_TRUE(d.scale->Scale_Active());

    // Tare: the balance zeroes and keeps reporting stable readings.
    d.scale->Tare_Scale();
    ASSERT_TRUE(waitFor([&] {
        return d.scale->is_Stable_Weight() && d.scale->Weight().trimmed() == QLatin1String("0.0000");
    }));
    EXPECT_EQ(sim.command("status").section(QLatin1Char(','), 1, 1).trimmed(),
              QStringLiteral("tare 100.0000 g"));

    // Silence: more than five seconds without a line make the balance inactive.
    ASSERT_EQ(sim.command("silence on"), QStringLiteral("ok"));
    QTest::qWait(300);
    d.clock.advanceMs(5999);
    EXPECT_TRUE(d.scale->Scale_Active());
    d.clock.advanceMs(1);
    EXPECT_FALSE(d.scale->Scale_Active());

    ASSERT_EQ(sim.command("silence off"), QStringLiteral("ok"));
    ASSERT_TRUE(waitFor([&] { return d.scale->Scale_Active(); }));
    EXPECT_EQ(d.scale->Weight().trimmed(), QStringLiteral("0.0000"));
}

TEST(BalanceSimDriver, SurvivesGarbageAndErrorReplies)
{
    if (SimulatorProgram.isEmpty())
        GTEST_SKIP() << "balance-sim is not part of this build";
    Simulator sim({"--rate", "50", "--decimals", "2", "--settle", "0", "--seed", "11"});
    ASSERT_FALSE(sim.device.isEmpty());
    DeviceDriver d(sim.device);
    ASSERT_TRUE(d.ready);
    int dropped = 0;
    QObject::connect(d.scale.get(), &ScaleObj::LineDropped, [&] { ++dropped; });

    ASSERT_EQ(sim.command("garbage 5000"), QStringLiteral("ok"));
    ASSERT_EQ(sim.command("longline 5000"), QStringLiteral("ok"));
    ASSERT_EQ(sim.command("error ES"), QStringLiteral("ok"));
    QTest::qWait(200);
    ASSERT_EQ(sim.command("error off"), QStringLiteral("ok"));
    ASSERT_EQ(sim.command("load 10"), QStringLiteral("ok"));

    ASSERT_TRUE(waitFor([&] {
        return d.scale->is_Stable_Weight() && d.scale->Weight().trimmed() == QLatin1String("10.00");
    }));
    EXPECT_GE(dropped, 1);
    EXPECT_LT(d.scale->Buffer().size(), ScaleObj::MaxLineLength);
}

} // namespace
} // namespace ws::balance
