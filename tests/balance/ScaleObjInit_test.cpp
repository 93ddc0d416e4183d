/*
 * Tests `ScaleObj`'s timed initialisation sequence, its command sending and its starting values
 * through `DriverHarness`. In the harness, `h.port` is a fake serial port that records what was
 * opened and written and accepts fed bytes. `h.events` collects each event as three '|'-separated
 * fields, and `finishInitialisation` waits until the sequence ends. The fake accepts port 3 unless
 * `setExistingPorts` changes which ports exist.
 */
#include "support/DriverHarness.h"

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

using testing::DriverHarness;

// One row for each port entry in "Software.ini": the event strings expected, the resulting port
// value, status, flags, message and the numbers of any recorded errors.
struct InitCase {
    const char* name;
    QByteArray portEntry;
    QStringList events;
    QVariant port;
    QString status;
    bool initialized;
    qint16 error;
    QString message;
    QList<qint16> errorNumbers;
};

// Port 3 connects. Ports 99 and 0 go through the sequence but fail assignment with error 10 and
// one recorded error numbered 1. A non-numeric or empty entry gives error 1, no events and no
// status, and `Port` keeps the raw text.
const InitCase InitCases[] = {
    {"port_ok", "3",
     {"0|1|Initialization Started", "0|1|Assigning Port", "0|1|Port Assignment Granted",
      "0|1|Initialization completed successfully"},
     3, "CONNECTED", true, 0, "Initialization successful", {}},
    {"port_99", "99",
     {"0|1|Initialization Started", "0|1|Assigning Port", "1|1|Port Assignment Failure",
      "1|0|Initialization failed"},
     99, "NOT CONNECTED", false, 10, "Port Assignment Failure", {1}},
    {"port_with_letters", "COM3", {}, QStringLiteral("COM3"), "", false, 1, "Invalid port assignment", {}},
    {"port_missing", "", {}, QStringLiteral(""), "", false, 1, "Invalid port assignment", {}},
    {"port_zero", "0",
     {"0|1|Initialization Started", "0|1|Assigning Port", "1|1|Port Assignment Failure",
      "1|0|Initialization failed"},
     0, "NOT CONNECTED", false, 10, "Port Assignment Failure", {1}},
};

// gtest uses this to print a row by its name instead of dumping its bytes.
void PrintTo(const InitCase& c, std::ostream* out)
{
    *out << c.name;
}

class Initialisation : public ::testing::TestWithParam<InitCase> {};

TEST_P(Initialisation, RunsTheTimedSequence)
{
    const InitCase& c = GetParam();
    DriverHarness h(c.portEntry);

    h.scale->Start();
    ASSERT_TRUE(h.finishInitialisation());

    EXPECT_EQ(h.events, c.events);
    EXPECT_EQ(h.scale->Port(), c.port);
    EXPECT_EQ(h.scale->Status(), c.status);
    EXPECT_EQ(h.scale->Initialized(), c.initialized);
    EXPECT_EQ(h.scale->Initialization_Error(), c.error);
    EXPECT_EQ(h.scale->Initialization_Message(), c.message);
    QList<qint16> numbers;
    for (const core::oError& e : h.scale->Errors())
        numbers << e.Number();
    EXPECT_EQ(numbers, c.errorNumbers);
    // The fake port is open exactly when the driver reports itself initialised.
    EXPECT_EQ(h.port->isOpen(), c.initialized);
}

// Each instance is named after its row, such as
// "Ports/Initialisation.RunsTheTimedSequence/port_ok".
INSTANTIATE_TEST_SUITE_P(Ports, Initialisation, ::testing::ValuesIn(InitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InitialisationSteps, PortIsOpenedWithTheBalanceSettings)
{
    DriverHarness h("3");
    h.startConnected();

    EXPECT_EQ(h.port->openedPort(), 3);
    const SerialSettings s = h.port->settings();
    // The expected settings are 9600 baud, even parity, 7 data bits and one stop bit.
    EXPECT_EQ(s.baudRate, 9600);
    EXPECT_EQ(s.parity, QSerialPort::EvenParity);
    EXPECT_EQ(s.dataBits, QSerialPort::Data7);
    EXPECT_EQ(s.stopBits, QSerialPort::OneStop);
}

// `Start` runs the first step at once, and each later step waits one timer period.
TEST(InitialisationSteps, StepsComeOneTimerPeriodApart)
{
    DriverHarness h("3");
    h.scale->Start();

    // The start step runs at once; the port is assigned on the first tick.
    EXPECT_EQ(h.events, QStringList{"0|1|Initialization Started"});
    EXPECT_EQ(h.scale->Status(), QStringLiteral("INITIALIZING"));
    EXPECT_TRUE(h.scale->initializing());
    EXPECT_FALSE(h.port->isOpen());

    // After three events the port is open and the message already says success, but `Initialized`
    // stays false until the last step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.events.size() == 3; }, 10000));
    EXPECT_TRUE(h.port->isOpen());
    EXPECT_EQ(h.scale->Initialization_Message(), QStringLiteral("Initialization successful"));
    EXPECT_FALSE(h.scale->Initialized());

    ASSERT_TRUE(h.finishInitialisation());
    EXPECT_TRUE(h.scale->Initialized());
}

// The first call clears the earlier error list. The second call, made before any tick, restarts
// the sequence, so "Initialization Started" appears twice but the later steps appear once.
TEST(InitialisationSteps, CalledTwiceRestartsFromTheStart)
{
    DriverHarness h("99");
    h.startConnected();
    ASSERT_EQ(h.scale->Errors().size(), 1);
    h.port->setExistingPorts({99});
    h.events.clear();

    h.scale->do_Initialization();
    EXPECT_TRUE(h.scale->Errors().isEmpty());
    h.scale->do_Initialization();
    ASSERT_TRUE(h.finishInitialisation());

    EXPECT_EQ(h.events, (QStringList{"0|1|Initialization Started", "0|1|Initialization Started",
                                     "0|1|Assigning Port", "0|1|Port Assignment Granted",
                                     "0|1|Initialization completed successfully"}));
    EXPECT_EQ(h.scale->Status(), QStringLiteral("CONNECTED"));
    EXPECT_TRUE(h.scale->Initialized());
}

// Once initialised, the driver keeps `Initialized` true even when a later sequence fails with "NOT
// CONNECTED" and error 10.
TEST(InitialisationSteps, LaterFailureKeepsInitialized)
{
    DriverHarness h("3");
    h.startConnected();
    h.port->setExistingPorts({});

    h.scale->do_Initialization();
    ASSERT_TRUE(h.finishInitialisation());

    EXPECT_EQ(h.scale->Status(), QStringLiteral("NOT CONNECTED"));
    EXPECT_EQ(h.scale->Initialization_Error(), 10);
    EXPECT_TRUE(h.scale->Initialized());
}

// With a non-numeric port, neither `Start` nor `do_Initialization` starts a sequence: there are no
// events and `Status` stays empty.
TEST(InitialisationSteps, NonNumericPortLeavesDriverUninitialised)
{
    DriverHarness h("abc");
    h.scale->Start();
    h.scale->do_Initialization();

    EXPECT_FALSE(h.scale->initializing());
    EXPECT_FALSE(h.scale->Initialized());
    EXPECT_TRUE(h.events.isEmpty());
    EXPECT_EQ(h.scale->Status(), QString());
}

// A line fed before the port step has run is still parsed into `Weight`, and the sequence carries
// on.
TEST(InitialisationSteps, LinesArriveWhileInitialising)
{
    DriverHarness h("3");
    h.scale->Start();
    h.port->feed("S S     1.0000 g\r\n");

    EXPECT_EQ(h.scale->Weight(), QStringLiteral("     1.0000"));
    EXPECT_TRUE(h.scale->initializing());
}

// A tare requested during initialisation only stamps the session's `LastActivity` with the clock
// time (250 ms after creation) and writes nothing. After initialisation it writes "TI\r\n", and
// once reading is off it writes nothing again.
TEST(Commands, TareOnlyWhileInitialisedAndOpen)
{
    DriverHarness h("3");
    const QDateTime created = h.clock.now();
    h.scale->Start();
    h.clock.advanceMs(250);
    h.scale->Tare_Scale();
    EXPECT_EQ(h.session.LastActivity, created.addMSecs(250));
    ASSERT_TRUE(h.finishInitialisation());
    EXPECT_EQ(h.port->written(), QByteArray());

    h.scale->Tare_Scale();
    EXPECT_EQ(h.port->written(), QByteArray("TI\r\n"));
    EXPECT_EQ(h.scale->Command_Status(), QString());

    h.scale->Toggle_Reading(false);
    h.scale->Tare_Scale();
    EXPECT_EQ(h.port->written(), QByteArray("TI\r\n"));
}

// "identify" maps to the command "ID" with expected response "INR". It clears the partial "S S"
// from the buffer and sets the status to "ACTIVE". A word with no mapping, such as "status", sends
// the current command again. Any completed line then sets the status to "DONE".
TEST(Commands, IdentifyThenOtherWordsResendTheCommand)
{
    DriverHarness h("3");
    h.startConnected();
    h.port->feed("S S");

    h.scale->Execute_Command(QStringLiteral("identify"));
    EXPECT_EQ(h.scale->Command(), QStringLiteral("ID"));
    EXPECT_EQ(h.scale->Response(), QStringLiteral("INR"));
    EXPECT_EQ(h.scale->Command_Status(), QStringLiteral("ACTIVE"));
    EXPECT_EQ(h.scale->Buffer(), QString());

    h.scale->Execute_Command(QStringLiteral("status"));
    EXPECT_EQ(h.port->written(), QByteArray("ID\r\nID\r\n"));

    h.port->feed("ES\r\n");
    EXPECT_EQ(h.scale->Command_Status(), QStringLiteral("DONE"));
}

// Before the port is open, commands write nothing and leave `Command_Status` empty. `Command` is
// still set to "ID", and the mapping ignores letter case.
TEST(Commands, NothingIsSentOnAClosedPort)
{
    DriverHarness h("3");
    h.scale->Start();

    h.scale->Execute(QStringLiteral("TI"));
    h.scale->Execute_Command(QStringLiteral("IDENTIFY"));

    EXPECT_EQ(h.port->written(), QByteArray());
    EXPECT_EQ(h.scale->Command_Status(), QString());
    EXPECT_EQ(h.scale->Command(), QStringLiteral("ID"));
    // Lets the timed sequence run out before the harness is destroyed.
    h.finishInitialisation();
}

TEST(Commands, ToggleReadingReopens)
{
    DriverHarness h("3");
    h.startConnected();
    h.scale->Toggle_Reading(false);
    EXPECT_FALSE(h.port->isOpen());

    // Switching reading back on starts a new sequence, which reopens the port.
    h.scale->Toggle_Reading(true);
    ASSERT_TRUE(h.finishInitialisation());
    EXPECT_TRUE(h.port->isOpen());
}

TEST(Creation, InitialValues)
{
    DriverHarness h("3");
    ScaleObj& s = *h.scale;
    // Before `Start`, `Port` holds an empty string and `Test_Count` is 1.
    EXPECT_EQ(s.Port(), QVariant(QString()));
    EXPECT_FALSE(s.Initialized());
    EXPECT_FALSE(s.initializing());
    EXPECT_FALSE(s.CommComplete());
    EXPECT_EQ(s.Initialization_Error(), 0);
    EXPECT_EQ(s.Initialization_Message(), QString());
    EXPECT_EQ(s.Status(), QString());
    EXPECT_EQ(s.Test_Count(), 1);
    EXPECT_TRUE(s.Errors().isEmpty());
    EXPECT_FALSE(s.Scale_Active());
}

// A factory that returns no port object ends the sequence as "NOT CONNECTED" with error 10.
// `Tare_Scale` and `Execute` are then called with no port object present.
TEST(Creation, PortThatCannotBeMadeEndsNotConnected)
{
    core::Session session;
    platform::ManualClock clock;
    QTemporaryDir home;
    QFile ini(home.filePath(QStringLiteral("Software.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[communication]\nport=3\n");
    ini.close();
    ScaleObj scale({session, clock, [] { return std::unique_ptr<SerialPort>(); }, home.path()});

    scale.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scale.initializing(); }, 10000));

    EXPECT_EQ(scale.Status(), QStringLiteral("NOT CONNECTED"));
    EXPECT_EQ(scale.Initialization_Error(), 10);
    scale.Tare_Scale();
    scale.Execute(QStringLiteral("TI"));
}

} // namespace
} // namespace ws::balance
