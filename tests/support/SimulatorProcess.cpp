/*
 * Runs the balance simulator as a child process and talks to it on two paths: commands and answers
 * go over its standard input and output, while the balance's own bytes go over the device whose
 * path it prints on its first line. launch only learns that path; start also opens the device raw
 * and non-blocking, and the balance-reading methods need start to have succeeded. Bytes read from
 * the device collect in pending, which the line, piece and window reads share, so a line split
 * over reads, or read ahead of its turn, is not lost. Every wait is bounded by guardMs.
 */
#include "support/SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

SimulatorProcess::~SimulatorProcess()
{
    // device is -1 until start opens it, so only an opened device is closed; a simulator still
    // running is killed rather than asked to stop.
    if (device >= 0)
        ::close(device);
    if (simulator.state() != QProcess::NotRunning) {
        simulator.kill();
        simulator.waitForFinished(guardMs);
    }
}

bool SimulatorProcess::launch(const QStringList& arguments)
{
    simulator.start(QStringLiteral(BALANCE_SIM_PATH), arguments);
    if (!simulator.waitForStarted(guardMs))
        return false;
    // One deadline covers all the waits for the first line, so a trickle of partial output cannot
    // stretch the total past guardMs.
    QDeadlineTimer deadline(guardMs);
    while (!simulator.canReadLine() && !deadline.hasExpired()) {
        if (!simulator.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    // trimmed drops the line end; an empty first line counts as a failed launch.
    path = QString::fromLocal8Bit(simulator.readLine().trimmed());
    return !path.isEmpty();
}

bool SimulatorProcess::start(const QStringList& arguments)
{
    if (!launch(arguments))
        return false;
    // O_NOCTTY keeps the device from becoming the test's controlling terminal, and O_NONBLOCK
    // means read never blocks, leaving all waiting to poll in readWithin.
    device = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (device < 0)
        return false;
    termios settings {};
    tcgetattr(device, &settings);
    // Raw mode turns off echo, line editing and CR/LF translation, so the balance's bytes, CR LF
    // included, arrive exactly as sent.
    cfmakeraw(&settings);
    return tcsetattr(device, TCSANOW, &settings) == 0;
}

QByteArray SimulatorProcess::readWithin(int ms)
{
    pollfd watch {device, POLLIN, 0};
    // A time-out and a poll error both yield an empty array, which every caller takes as "nothing
    // arrived".
    if (poll(&watch, 1, ms) <= 0)
        return {};
    char chunk[4096];
    // At most 4096 bytes per call; anything beyond waits for the next call. A read error or end of
    // file also gives an empty array.
    const ssize_t count = ::read(device, chunk, sizeof chunk);
    return count > 0 ? QByteArray(chunk, count) : QByteArray();
}

std::optional<QByteArray> SimulatorProcess::nextLine()
{
    QDeadlineTimer deadline(guardMs);
    qsizetype end = -1;
    // Reads are added until pending holds CR LF. Bytes after the line stay buffered: with pending
    // "AB\r\nC", end is 2, the line returned is "AB\r\n" and "C" is kept for the next call.
    while ((end = pending.indexOf("\r\n")) < 0 && !deadline.hasExpired())
        pending += readWithin(int(deadline.remainingTime()));
    if (end < 0)
        return std::nullopt;
    const QByteArray line = pending.left(end + 2);
    pending.remove(0, end + 2);
    return line;
}

QByteArray SimulatorProcess::nextPiece()
{
    // The piece is also added to pending so a later nextLine or nextLineAsRead sees it.
    const QByteArray piece = readWithin(guardMs);
    pending += piece;
    return piece;
}

QList<QByteArray> SimulatorProcess::nextLineAsRead()
{
    QList<QByteArray> reads;
    QDeadlineTimer deadline(guardMs);
    // Stops once pending holds a whole line, even one buffered before the call, in which case the
    // list is empty; empty reads from poll time-outs are left out of the list.
    while (!pending.contains("\r\n") && !deadline.hasExpired()) {
        if (const QByteArray piece = nextPiece(); !piece.isEmpty())
            reads.append(piece);
    }
    return reads;
}

std::optional<QByteArray> SimulatorProcess::lineWhere(const std::function<bool(const QByteArray&)>& wanted,
                                                      QList<QByteArray>* skipped)
{
    QDeadlineTimer deadline(guardMs);
    // Each nextLine has its own guard, and this loop has one over all of them; a nextLine that
    // times out ends the search with nullopt.
    while (!deadline.hasExpired()) {
        const std::optional<QByteArray> line = nextLine();
        if (!line || wanted(*line))
            return line;
        if (skipped)
            skipped->append(*line);
    }
    return std::nullopt;
}

QByteArray SimulatorProcess::bytesWithin(int ms)
{
    // Bytes already buffered count as received. The loop ends only at the deadline, so the call
    // always takes the full ms, even when bytes came early.
    QByteArray received = std::exchange(pending, {});
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        received += readWithin(int(deadline.remainingTime()));
    return received;
}

void SimulatorProcess::drainUntilQuietFor(int ms)
{
    QDeadlineTimer deadline(guardMs);
    // Ends at the first read that brings nothing within ms, that is after ms of silence, or at
    // guardMs if the balance never goes quiet. pending is then cleared so the next line read
    // starts after the noise.
    while (!readWithin(ms).isEmpty() && !deadline.hasExpired()) {
    }
    pending.clear();
}

void SimulatorProcess::sendToBalance(const QByteArray& bytes)
{
    [[maybe_unused]] const auto written = ::write(device, bytes.constData(), size_t(bytes.size()));
}

QByteArray SimulatorProcess::command(const QByteArray& line)
{
    // The simulator takes one command per line; its answer is the next line on standard output.
    simulator.write(line + '\n');
    simulator.waitForBytesWritten(guardMs);
    return lineFrom(QProcess::StandardOutput);
}

QByteArray SimulatorProcess::errorLine()
{
    const QByteArray line = lineFrom(QProcess::StandardError);
    // The read channel is put back so command and canReadLine look at standard output again.
    simulator.setReadChannel(QProcess::StandardOutput);
    return line;
}

QByteArray SimulatorProcess::lineFrom(QProcess::ProcessChannel channel)
{
    simulator.setReadChannel(channel);
    QDeadlineTimer deadline(guardMs);
    // At the guard limit readLine returns whatever partial text is there, possibly an empty array.
    while (!simulator.canReadLine() && !deadline.hasExpired())
        simulator.waitForReadyRead(int(deadline.remainingTime()));
    return simulator.readLine();
}

bool SimulatorProcess::runToEnd(const QStringList& arguments)
{
    simulator.start(QStringLiteral(BALANCE_SIM_PATH), arguments);
    return waitForExit();
}

bool SimulatorProcess::waitForExit()
{
    // waitForFinished answers false for a process that has already ended.
    return simulator.state() == QProcess::NotRunning || simulator.waitForFinished(guardMs);
}
