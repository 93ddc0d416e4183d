/*
 * Runs the balance monitor end to end and checks its printed output, its exit status and its
 * argument parsing. A harness writes a "Software.ini" with a given port entry into a temporary
 * folder and runs the monitor with its output captured in a string. While the monitor runs, a 10
 * ms timer polls that string, plays the balance once a marker line appears, and raises SIGINT once
 * a last expected text appears. Every printed line carries 08:00:00.000 because the test clock
 * never moves.
 */
#include "PseudoTerminal.h"

#include "balance/BalanceMonitor.h"
#include "platform/ManualClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <optional>

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

using testing::PseudoTerminal;

// A program folder with "Software.ini", a monitor writing into a string, and a test clock that
// stands still at 08:00.
class MonitorHarness {
public:
    // The initialisers run in member declaration order, so `out` is bound to `output` and
    // `monitor` gets both `out` and `clock` only after these exist; reordering the fields below
    // would hand the monitor unconstructed objects.
    explicit MonitorHarness(const QByteArray& portEntry)
        : out(&output)
        , monitor(out, clock)
    {
        // If the file cannot be opened, nothing is written and the monitor sees a folder without
        // "Software.ini". The entry is written raw, so an empty `portEntry` gives the line
        // "port=".
        QFile ini(home.filePath(QStringLiteral("Software.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[communication]\nport=" + portEntry + "\n");
        ini.close();
    }

    // Runs the monitor; `whenSeen` is called once when the output first contains `marker`, and
    // SIGINT is raised once the output contains `last`.
    int run(BalanceMonitor::Options options, const QString& marker, std::function<void()> whenSeen,
            const QString& last)
    {
        // Any home the caller passed is replaced, so the monitor always reads the settings file
        // written by the constructor.
        options.home = home.path();
        // The timer is a local and fires only while `monitor.run` processes Qt events; it dies
        // when `run` returns.
        QTimer watch;
        bool seen = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The `seen` flag makes `whenSeen` run once, even though the marker stays in the
            // output on every later tick.
            if (!seen && output.contains(marker)) {
                seen = true;
                whenSeen();
            }
            // An empty `last` disables the interrupt, so the run has to end on its own, through a
            // failure or a time limit.
            if (!last.isEmpty() && output.contains(last)) {
                // The timer stops before the signal is raised, so SIGINT is raised only once even
                // if the monitor keeps running for a few more ticks.
                watch.stop();
                std::raise(SIGINT);
            }
        });
        watch.start(10);
        return monitor.run(options);
    }

    // Declaration order matters here: `output` must come before `out`, and both `out` and `clock`
    // before `monitor`.
    QTemporaryDir home;
    platform::ManualClock clock;
    QString output;
    QTextStream out;
    BalanceMonitor monitor;
};

// Checks every printed line and the final summary; the run ends only through the SIGINT raised
// once "kg" appears.
TEST(BalanceMonitor, PrintsEveryMessageAndLineUntilInterrupted)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    MonitorHarness h("1");
    // The 300 '#' characters exceed the line cap, so the monitor reports a line of 256 characters
    // as dropped. The kg line then prints an empty reading but is still classed as stable.
    const QByteArray lines = "S S     12.3456 g\r\nS D    -0.0021 g\r\nTA \r\nES\r\n"
        + QByteArray(300, '#') + "\r\nS S     1.0 kg\r\n";

    // The options are {home, device, seconds}: the empty home is replaced by the harness, the
    // device is the pseudo-terminal, and 0 seconds sets no limit, so only the interrupt ends the
    // run. The lines are sent in 7-byte pieces, so most of them arrive cut across several reads.
    const int status = h.run({QString(), pty.devicePath(), 0},
                             QStringLiteral("Initialization completed successfully"),
                             [&] { pty.sendPaced(lines, 7); }, QStringLiteral("kg"));

    // An interrupted run of a connected balance exits with status 0.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(h.output,
              "08:00:00.000 EventLog 0 True Initialization Started\n"
              "08:00:00.000 EventLog 0 True Assigning Port\n"
              "08:00:00.000 EventLog 0 True Port Assignment Granted\n"
              "08:00:00.000 EventLog 0 True Initialization completed successfully\n"
              "08:00:00.000 stable [     12.3456] Scale_Active=True \"S S     12.3456 g\\r\\n\"\n"
              "08:00:00.000 dynamic [    -0.0021] Scale_Active=True \"S D    -0.0021 g\\r\\n\"\n"
              "08:00:00.000 recognised [] Scale_Active=True \"TA \\r\\n\"\n"
              "08:00:00.000 ignored [] Scale_Active=True \"ES\\r\\n\"\n"
              "08:00:00.000 dropped [] Scale_Active=True (256 characters without CR LF)\n"
              "08:00:00.000 stable [] Scale_Active=True \"S S     1.0 kg\\r\\n\"\n"
              "08:00:00.000 end Status=CONNECTED Scale_Active=True\n");
}

// With port 4 and no device option, the monitor fills "{n}" in the site template with 4. It opens
// "balance4", a link that leads to the pseudo-terminal.
TEST(BalanceMonitor, FindsTheDeviceThroughTheSiteTemplate)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    MonitorHarness h("4");
    const QString link = h.home.filePath(QStringLiteral("balance4"));
    ASSERT_TRUE(QFile::link(pty.devicePath(), link));
    QFile site(h.home.filePath(QStringLiteral("site.ini")));
    ASSERT_TRUE(site.open(QIODevice::WriteOnly));
    site.write("[balance]\nserial_device=" + h.home.filePath(QStringLiteral("balance{n}")).toUtf8() + "\n");
    site.close();

    // Empty options leave the device to be found through "site.ini" rather than given directly.
    const int status = h.run({}, QStringLiteral("Initialization completed successfully"),
                             [&] { pty.sendPaced("S S      0.5000 g\r\n"); }, QStringLiteral("0.5000"));

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(h.output.contains(
        QStringLiteral("08:00:00.000 stable [      0.5000] Scale_Active=True \"S S      0.5000 g\\r\\n\"\n")));
}

// The device path names a file that does not exist. Because the marker is empty, `whenSeen` runs
// on the first tick, but it does nothing.
TEST(BalanceMonitor, MissingDeviceFailsAfterTheSequence)
{
    QTemporaryDir nowhere;
    MonitorHarness h("2");

    const int status = h.run({QString(), nowhere.filePath(QStringLiteral("ttyGone")), 0},
                             QString(), [] {}, QStringLiteral("Initialization failed"));

    // The failed sequence still prints all four event lines and the summary, then exits with
    // status 1.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(h.output,
              "08:00:00.000 EventLog 0 True Initialization Started\n"
              "08:00:00.000 EventLog 0 True Assigning Port\n"
              "08:00:00.000 EventLog 1 True Port Assignment Failure\n"
              "08:00:00.000 EventLog 1 False Initialization failed\n"
              "08:00:00.000 end Status=NOT CONNECTED Scale_Active=False\n");
}

// A non-numeric port and no device end the run before any sequence starts. There is no `last`
// text, so the monitor has to return by itself.
TEST(BalanceMonitor, InvalidPortStopsAtOnce)
{
    MonitorHarness h("COM1");

    const int status = h.run({}, QString(), [] {}, QString());

    EXPECT_EQ(status, 1);
    EXPECT_EQ(h.output, "08:00:00.000 Invalid port assignment: port [COM1] in "
                            + h.home.filePath(QStringLiteral("Software.ini")) + "\n");
}

// A device given on the command line works even when the settings file has no usable port. The
// monitor prints one note and then uses port 1.
TEST(BalanceMonitor, DeviceAloneNeedsNoPortInTheSettingsFile)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> portEntry; // none: a fresh folder without "Software.ini"
        QString shownPort;
    };
    const Case cases[] = {
        {"fresh folder", std::nullopt, ""},
        {"empty entry", QByteArray(), ""},
        {"letters", QByteArray("COM3"), "COM3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PseudoTerminal pty;
        ASSERT_TRUE(pty.isValid());
        // `value_or` gives an empty entry for the fresh-folder case, and the file written for it
        // is removed two lines later.
        MonitorHarness h(c.portEntry.value_or(QByteArray()));
        const QString ini = h.home.filePath(QStringLiteral("Software.ini"));
        if (!c.portEntry)
            ASSERT_TRUE(QFile::remove(ini));

        const int status = h.run({QString(), pty.devicePath(), 0},
                                 QStringLiteral("Initialization completed successfully"),
                                 [&] { pty.sendPaced("S S      0.2500 g\r\n"); },
                                 QStringLiteral("0.2500"));

        // All three cases print the same sequence. Only the port text in the note differs: empty
        // for a missing file or an empty entry, "COM3" for letters.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(h.output,
                  "08:00:00.000 No valid port [" + c.shownPort + "] in " + ini
                      + "; using port 1 for device " + pty.devicePath() + "\n"
                      "08:00:00.000 EventLog 0 True Initialization Started\n"
                      "08:00:00.000 EventLog 0 True Assigning Port\n"
                      "08:00:00.000 EventLog 0 True Port Assignment Granted\n"
                      "08:00:00.000 EventLog 0 True Initialization completed successfully\n"
                      "08:00:00.000 stable [      0.2500] Scale_Active=True \"S S      0.2500 g\\r\\n\"\n"
                      "08:00:00.000 end Status=CONNECTED Scale_Active=True\n");
    }
}

// With a 1-second limit and no line ever sent, the run ends without an interrupt, exits with 1 and
// reports the balance as inactive.
TEST(BalanceMonitor, SilentBalanceIsInactiveWhenTheTimeIsUp)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    MonitorHarness h("1");

    const int status = h.run({QString(), pty.devicePath(), 1}, QString(), [] {}, QString());

    EXPECT_EQ(status, 1);
    EXPECT_TRUE(h.output.endsWith(QStringLiteral(" Scale_Active=False\n")));
}

// `parseArguments` returns options on success and leaves `error` empty. On failure it returns no
// value and writes the message. Home and device default to empty and seconds to 0.
TEST(BalanceMonitor, ParsesItsArguments)
{
    struct Case {
        QStringList arguments;
        bool valid;
        QString home;
        QString device;
        int seconds;
        QString error;
    };
    const Case cases[] = {
        {{"weighstation", "--balance-monitor"}, true, "", "", 0, ""},
        {{"weighstation", "--balance-monitor", "--home", "/opt/ws", "--device", "/dev/pts/4",
          "--seconds", "30"},
         true, "/opt/ws", "/dev/pts/4", 30, ""},
        {{"weighstation", "--balance-monitor", "--seconds", "ten"}, false, "", "", 0,
         "--seconds needs a whole number of seconds, not \"ten\""},
        {{"weighstation", "--balance-monitor", "--seconds", "-1"}, false, "", "", 0,
         "--seconds needs a whole number of seconds, not \"-1\""},
        {{"weighstation", "--balance-monitor", "--baud", "4800"}, false, "", "", 0,
         "Unknown option 'baud'."},
        {{"weighstation", "--balance-monitor", "extra"}, false, "", "", 0, "Unexpected argument: extra"},
        {{"weighstation", "--balance-monitor", "--home"}, false, "", "", 0,
         "Missing value after '--home'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QString error;
        const auto options = BalanceMonitor::parseArguments(c.arguments, &error);
        // ASSERT ends the whole test at the first case whose success flag differs, so the
        // remaining cases are not run.
        ASSERT_EQ(options.has_value(), c.valid);
        // The error text is compared even for valid cases, where it must stay empty.
        EXPECT_EQ(error, c.error);
        if (!options)
            continue;
        EXPECT_EQ(options->home, c.home);
        EXPECT_EQ(options->device, c.device);
        EXPECT_EQ(options->seconds, c.seconds);
    }
}

} // namespace
} // namespace ws::balance
