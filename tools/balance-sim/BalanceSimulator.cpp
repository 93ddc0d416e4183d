/*
 * Runs the simulator. start() applies the option settings to the model, opens the pseudo-terminal,
 * the optional link, control server and timestamp file, then wires socket notifiers and a
 * single-shot line timer into the Qt event loop. Each timer shot sends one continuous line through
 * the LineTransmitter and schedules the next on a fixed grid; station input is split into lines
 * and answered by the model, and control lines from standard input or the socket go through
 * runCommand. stop() halts the timers and notifiers, closes the server, removes the link, and
 * emits finished() only on the first call after a successful start.
 */
#include "BalanceSimulator.h"

#include "ControlServer.h"
#include "MonotonicTime.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace ws::balancesim {

namespace {

// The longest command line the station may send; anything longer is noise.
constexpr qsizetype maxStationLine = 64;
// Longer control lines are dropped by the splitter; readStdin reports that on standard error.
constexpr qsizetype maxControlLine = 4096;

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().append('\n').constData(), stream);
    std::fflush(stream);
}

} // namespace

BalanceSimulator::BalanceSimulator(SimOptions options, QObject* parent)
    : QObject(parent)
    , options(std::move(options))
    , balance(this->options.seed.value_or(std::random_device {}()))
    , interpreter(balance)
    , stationLines(maxStationLine)
    , stdinLines(maxControlLine)
{
    balance.setSequence(this->options.sequence);
}

BalanceSimulator::~BalanceSimulator()
{
    stop();
}

bool BalanceSimulator::start(QString* error)
{
    startNs = monotonicNs();
    // A failure returns with whatever was already opened; stop(), also run by the destructor,
    // closes it, and finished() is not emitted because running is still false.
    if (!applySettings(error) || !terminal.open(error) || !openTimestamps(error))
        return false;
    if (!options.link.isEmpty() && !link.create(options.link, terminal.slavePath(), error))
        return false;
    if (!options.control.isEmpty()) {
        // The control server gets only the reply text of each command.
        control = new ControlServer([this](const QString& line) { return runCommand(line).reply; }, this);
        if (!control->listen(options.control, error))
            return false;
    }
    transmitter = new LineTransmitter(terminal, this);
    transmitter->setBaud(balance.baud());
    connect(transmitter, &LineTransmitter::lineSent, this, &BalanceSimulator::stamp);
    stationReader = new QSocketNotifier(terminal.masterFd(), QSocketNotifier::Read, this);
    connect(stationReader, &QSocketNotifier::activated, this, &BalanceSimulator::readStation);
    if (terminal.usersFd() >= 0) {
        usersReader = new QSocketNotifier(terminal.usersFd(), QSocketNotifier::Read, this);
        connect(usersReader, &QSocketNotifier::activated, this, [this] { terminal.followUsers(); });
    }
    if (options.readStdin) {
        stdinReader = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(stdinReader, &QSocketNotifier::activated, this, &BalanceSimulator::readStdin);
    }
    lineTimer = new QTimer(this);
    lineTimer->setSingleShot(true);
    lineTimer->setTimerType(Qt::PreciseTimer);
    connect(lineTimer, &QTimer::timeout, this, &BalanceSimulator::transmitLine);
    running = true;
    // scheduleNextLine adds one period to this, so the first line goes out one period after start.
    nextLineNs = monotonicNs();
    scheduleNextLine();
    return true;
}

void BalanceSimulator::stop()
{
    if (lineTimer)
        lineTimer->stop();
    if (transmitter)
        transmitter->stop();
    for (QSocketNotifier* notifier : {stationReader, stdinReader, usersReader}) {
        if (notifier)
            notifier->setEnabled(false);
    }
    if (control)
        control->close();
    link.remove();
    timestampFile.close();
    if (std::exchange(running, false))
        emit finished();
}

bool BalanceSimulator::applySettings(QString* error)
{
    for (const QString& setting : options.settings) {
        const CommandResult result = interpreter.execute(setting, seconds());
        if (!result.ok) {
            *error = QStringLiteral("--%1: %2").arg(setting, result.reply);
            return false;
        }
    }
    return true;
}

bool BalanceSimulator::openTimestamps(QString* error)
{
    if (options.timestamps.isEmpty())
        return true;
    timestampFile.setFileName(options.timestamps);
    if (!timestampFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = QStringLiteral("cannot write %1: %2").arg(options.timestamps, timestampFile.errorString());
        return false;
    }
    return true;
}

// Lines go out on a fixed grid of due times, so the rate holds on average even though each timer
// shot may come a little late.
void BalanceSimulator::scheduleNextLine()
{
    // A rate of 10 lines per second gives a period of 100,000,000 ns.
    const qint64 periodNs = qint64(1.0e9 / balance.rate());
    const qint64 now = monotonicNs();
    nextLineNs += periodNs;
    if (nextLineNs < now - periodNs) // fell far behind (suspended): start a new grid
        nextLineNs = now;
    // Rounds up to whole milliseconds, so 12.3 ms left gives 13 ms; a due time already past gives
    // 0 and fires at once.
    lineTimer->start(int(std::max<qint64>(0, (nextLineNs - now + 999999) / 1000000)));
}

void BalanceSimulator::transmitLine()
{
    // A silent balance or a full transmitter skips the line entirely, so the line count does not
    // advance, but the grid still moves on.
    if (!balance.isSilent() && transmitter->hasRoomForLine()) {
        const QByteArray line = balance.nextLine(seconds());
        transmitter->sendLine(line, balance.linesSent());
    }
    scheduleNextLine();
}

void BalanceSimulator::stamp(quint64 lineNumber, qint64 sentNs)
{
    if (timestampFile.isOpen())
        timestampFile.write(QByteArray::number(lineNumber) + ' ' + QByteArray::number(sentNs) + '\n');
}

void BalanceSimulator::readStation()
{
    const QByteArray received = terminal.readAll();
    for (const QByteArray& line : stationLines.feed(received)) {
        // A silent balance still reads the station's bytes but answers nothing.
        if (!balance.isSilent())
            transmitter->sendOnce(balance.answer(line));
    }
}

void BalanceSimulator::readStdin()
{
    char chunk[4096];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (count <= 0) { // end of input: whoever drove us is gone
        stop();
        return;
    }
    for (const QByteArray& line : stdinLines.feed(QByteArrayView(chunk, count))) {
        const CommandResult result = runCommand(QString::fromLocal8Bit(line));
        if (!result.reply.isEmpty())
            print(result.ok ? stdout : stderr, result.reply);
    }
    if (stdinLines.takeOverflow())
        print(stderr, QStringLiteral("error: command line too long; ignored"));
}

CommandResult BalanceSimulator::runCommand(const QString& line)
{
    const double previousRate = balance.rate();
    CommandResult result = interpreter.execute(line, seconds());
    // After stop() the command still changes the model, but nothing is transmitted and the line
    // timer is not rescheduled.
    if (!running)
        return result;
    transmitter->setBaud(balance.baud());
    transmitter->sendOnce(result.transmit);
    // A changed rate restarts the grid from now, so the new period applies at once instead of
    // after the shot already scheduled.
    if (balance.rate() != previousRate) {
        nextLineNs = monotonicNs();
        scheduleNextLine();
    }
    if (result.quit) // after the answer has gone out
        QMetaObject::invokeMethod(this, &BalanceSimulator::stop, Qt::QueuedConnection);
    return result;
}

double BalanceSimulator::seconds() const
{
    // Seconds since start() on the monotonic clock: the time base that every model call receives.
    return double(monotonicNs() - startNs) / 1.0e9;
}

} // namespace ws::balancesim
