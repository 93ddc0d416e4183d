/*
 * Runs the balance driver outside the station and prints what it reports. parseArguments turns the
 * command line into Options, and run builds a ScaleObj whose serial factory resolves the port
 * number through the site configuration, or always to the --device path when one is given. The
 * driver's event, line and dropped-line signals each print one stamped line. After Start, a
 * missing port number is either fatal or replaced by port 1 for a named device. An event loop then
 * runs until a stop signal or the time limit, and the exit status reflects Scale_Active at the
 * end.
 */
#include "balance/BalanceMonitor.h"

#include "balance/QtSerialPort.h"
#include "balance/ScaleObj.h"
#include "platform/ProgramFolder.h"
#include "platform/SiteConfig.h"
#include "platform/SystemClock.h"
#include "core/Session.h"

#include <QCommandLineParser>
#include <QDebug>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <csignal>

namespace ws::balance {

namespace {

// Written only from the signal handler, hence volatile sig_atomic_t; the poll timer in run reads
// it.
volatile std::sig_atomic_t stopRequested = 0;

// The port number the driver is given for a device named on the command line when the settings
// file has no valid one.
constexpr int DevicePort = 1;

void requestStop(int)
{
    // The handler only sets the flag; the event loop notices it at its next 100 ms poll.
    stopRequested = 1;
}

// Installs the stop handlers for the duration of one run and puts the old ones back after.
class StopSignals {
public:
    StopSignals()
    {
        // Cleared first so that a stop requested during an earlier run does not end this one at
        // once.
        stopRequested = 0;
        previousInt = std::signal(SIGINT, requestStop);
        previousTerm = std::signal(SIGTERM, requestStop);
    }
    ~StopSignals()
    {
        std::signal(SIGINT, previousInt);
        std::signal(SIGTERM, previousTerm);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt)(int) = nullptr;
    void (*previousTerm)(int) = nullptr;
};

QString lineClass(const QString& prefix)
{
    // The weight check comes first, so a prefix valid both as a weight and as a scale response is
    // reported as stable or dynamic.
    if (ScaleObj::Valid_Weight_Response(prefix))
        return ScaleObj::StableWeight(prefix) ? QStringLiteral("stable") : QStringLiteral("dynamic");
    if (ScaleObj::Valid_Scale_Response(prefix))
        return QStringLiteral("recognised");
    return QStringLiteral("ignored");
}

// The line quoted with its control characters escaped, so it shows exactly what arrived.
QString quoted(const QString& line)
{
    QString shown;
    // nospace stops QDebug from adding a space after the quoted string.
    QDebug(&shown).nospace() << line;
    return shown;
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

std::optional<BalanceMonitor::Options> BalanceMonitor::parseArguments(const QStringList& arguments,
                                                                     QString* error)
{
    QCommandLineParser parser;
    const QCommandLineOption monitor(QStringLiteral("balance-monitor"));
    const QCommandLineOption home(QStringLiteral("home"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption device(QStringLiteral("device"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QString(), QStringLiteral("N"));
    parser.addOptions({monitor, home, device, seconds});
    // On any failure the message is written through error, so callers must pass a non-null
    // pointer.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return std::nullopt;
    }
    Options options{parser.value(home), parser.value(device), 0};
    if (parser.isSet(seconds)) {
        bool ok = false;
        options.seconds = parser.value(seconds).toInt(&ok);
        // For example, "10s" fails to convert and "-5" is negative, so both are refused; "0" is
        // accepted and means no time limit.
        if (!ok || options.seconds < 0) {
            *error = QStringLiteral("--seconds needs a whole number of seconds, not \"%1\"")
                         .arg(parser.value(seconds));
            return std::nullopt;
        }
    }
    return options;
}

int BalanceMonitor::main(const QStringList& arguments)
{
    QString error;
    const auto options = parseArguments(arguments, &error);
    if (!options) {
        QTextStream(stderr) << error << Qt::endl
                            << "Usage: --balance-monitor [--home DIR] [--device PATH] [--seconds N]"
                            << Qt::endl;
        // Exit status 2 keeps argument errors apart from status 1, which run uses for an unusable
        // or inactive balance.
        return 2;
    }
    QTextStream out(stdout);
    platform::SystemClock clock;
    return BalanceMonitor(out, clock).run(*options);
}

BalanceMonitor::BalanceMonitor(QTextStream& out, const platform::Clock& clock)
    : out(out)
    , clock(clock)
{
}

int BalanceMonitor::run(const Options& options)
{
    const platform::ProgramFolder folder(options.home);
    platform::SiteConfig site;
    site.load(folder.filePath(platform::SiteConfig::FileName));
    // The site settings are captured by copy; when a device is named, the resolver ignores the
    // port number and always answers that path.
    QtSerialPort::DeviceResolver resolver = [site](int port) { return site.serialDevice(port); };
    if (!options.device.isEmpty())
        resolver = [device = options.device](int) { return device; };

    core::Session session;
    ScaleObj scale({session, clock, QtSerialPort::factory(resolver), folder.path()});
    QObject::connect(&scale, &ScaleObj::EventLog,
                     [this](qint16 number, bool success, const QString& message) {
                         printEvent(number, success, message);
                     });
    QObject::connect(&scale, &ScaleObj::LineReceived,
                     [this, &scale](const QString& line) { printLine(scale, line); });
    QObject::connect(&scale, &ScaleObj::LineDropped,
                     [this, &scale](int length) { printDropped(scale, length); });

    StopSignals stopSignals;
    scale.Start();
    const QString settingsFile = folder.filePath(QStringLiteral("Software.ini"));
    // Without a named device, an initialisation error of 1 ends the run with status 1 and names
    // the port value and the settings file to correct.
    if (scale.Initialization_Error() == 1 && options.device.isEmpty()) {
        out << stamp() << " " << scale.Initialization_Message() << ": port [" << scale.Port().toString()
            << "] in " << settingsFile << Qt::endl;
        return 1;
    }
    if (scale.Initialization_Error() == 1) {
        // A named device needs no port number from the settings file: any number leads to it.
        out << stamp() << " No valid port [" << scale.Port().toString() << "] in " << settingsFile
            << "; using port " << DevicePort << " for device " << options.device << Qt::endl;
        // Any number will do here, because the device resolver ignores it; initialisation then
        // runs again and opens the named device.
        scale.setPort(DevicePort);
        scale.do_Initialization();
    }

    QEventLoop loop;
    QTimer stopPoll;
    // The loop polls the flag rather than being quit from the handler, since the handler may only
    // set the flag.
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&loop] {
        if (stopRequested)
            loop.quit();
    });
    stopPoll.start(100);
    // With seconds at 0 no timer is set, so only SIGINT or SIGTERM ends the loop.
    if (options.seconds > 0)
        QTimer::singleShot(std::chrono::seconds(options.seconds), &loop, &QEventLoop::quit);
    loop.exec();

    const bool active = scale.Scale_Active();
    out << stamp() << " end Status=" << scale.Status() << " Scale_Active=" << yesNo(active)
        << Qt::endl;
    return active ? 0 : 1;
}

void BalanceMonitor::printEvent(qint16 errorNumber, bool success, const QString& message)
{
    out << stamp() << " EventLog " << errorNumber << " " << yesNo(success) << " " << message
        << Qt::endl;
}

void BalanceMonitor::printLine(const ScaleObj& scale, const QString& line)
{
    const QString prefix = ScaleObj::Return_Response(line);
    const QString kind = lineClass(prefix);
    const bool weighs = kind == QLatin1String("stable") || kind == QLatin1String("dynamic");
    // Only stable and dynamic lines are parsed for a weight; every other kind prints empty
    // brackets.
    const QString text = weighs ? ScaleObj::Parse_Weight(line, prefix) : QString();
    out << stamp() << " " << kind << " [" << text << "] Scale_Active=" << yesNo(scale.Scale_Active())
        << " " << quoted(line) << Qt::endl;
}

void BalanceMonitor::printDropped(const ScaleObj& scale, int length)
{
    out << stamp() << " dropped [] Scale_Active=" << yesNo(scale.Scale_Active()) << " (" << length
        << " characters without CR LF)" << Qt::endl;
}

QString BalanceMonitor::stamp() const
{
    // Times come from the clock given to the constructor, so the output follows that clock.
    return clock.now().toString(QStringLiteral("HH:mm:ss.zzz"));
}

} // namespace ws::balance
