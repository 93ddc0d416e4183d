/*
 * Queues byte strings and writes them in order to the pseudo-terminal master through pump. pump
 * runs from enqueue when the queue was idle, from the pace timer when paced characters are not yet
 * due, and from the write notifier after the device refused bytes. Pacing counts the characters
 * written since pacingStartNs, and that clock restarts whenever the queue goes from empty to busy.
 */
#include "LineTransmitter.h"

#include "MonotonicTime.h"
#include "PseudoTerminal.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>

namespace ws::balancesim {

LineTransmitter::LineTransmitter(PseudoTerminal& terminal, QObject* parent)
    : QObject(parent)
    , terminal(terminal)
    , paceTimer(new QTimer(this))
    , writable(new QSocketNotifier(terminal.masterFd(), QSocketNotifier::Write, this))
{
    paceTimer->setSingleShot(true);
    paceTimer->setTimerType(Qt::PreciseTimer);
    connect(paceTimer, &QTimer::timeout, this, &LineTransmitter::pump);
    // Kept off until a write returns 0; a master that is writable all the time would otherwise
    // wake pump without end.
    writable->setEnabled(false);
    connect(writable, &QSocketNotifier::activated, this, &LineTransmitter::pump);
}

void LineTransmitter::setBaud(int baud)
{
    // For example, 9600 baud gives 1e9 * 10 / 9600 = 1041666 ns, about 1.04 ms per character; 0
    // turns pacing off.
    characterNs = baud > 0 ? qint64(1.0e9 * bitsPerCharacter / baud) : 0;
}

bool LineTransmitter::sendLine(const QByteArray& bytes, quint64 lineNumber)
{
    if (!hasRoomForLine())
        return false;
    enqueue(bytes, lineNumber);
    return true;
}

void LineTransmitter::sendOnce(const QByteArray& bytes)
{
    // Line number 0 means lineSent is never emitted for these bytes, and hasRoomForLine is not
    // consulted.
    enqueue(bytes, 0);
}

void LineTransmitter::stop()
{
    paceTimer->stop();
    writable->setEnabled(false);
    queue.clear();
    headWritten = 0;
}

void LineTransmitter::enqueue(const QByteArray& bytes, quint64 lineNumber)
{
    // Empty input, or input that would push the backlog past maxQueued, is dropped whole, so a
    // string is never cut short.
    if (bytes.isEmpty() || queuedBytes() + bytes.size() > maxQueued)
        return;
    const bool wasIdle = queue.isEmpty();
    queue.append({bytes, lineNumber});
    if (wasIdle) {
        // Restarting the clock on the idle-to-busy step keeps idle time from being counted as
        // characters already due.
        pacingStartNs = monotonicNs();
        pacedCharacters = 0;
        pump();
    }
}

// Writes what is due: everything when unpaced, else the characters whose time has come.
void LineTransmitter::pump()
{
    writable->setEnabled(false);
    while (!queue.isEmpty()) {
        Item& head = queue.first();
        qsizetype count = head.bytes.size() - headWritten;
        if (characterNs > 0)
            count = std::min(count, dueCharacters());
        if (count == 0) {
            // Nothing is due yet, so the timer waits for the next character's time.
            scheduleNext(monotonicNs());
            return;
        }
        const qint64 before = monotonicNs();
        const qint64 written = terminal.write(QByteArrayView(head.bytes).sliced(headWritten, count));
        if (written <= 0) { // the device is full: nobody reads it
            // A failure (-1) throws the queue away; a full device (0) keeps it and waits for the
            // notifier.
            if (written < 0)
                queue.clear();
            writable->setEnabled(written == 0);
            return;
        }
        headWritten += written;
        pacedCharacters += written;
        if (headWritten < head.bytes.size())
            continue;
        const quint64 finished = head.lineNumber;
        queue.removeFirst();
        headWritten = 0;
        if (finished != 0)
            emit lineSent(finished, before);
    }
}

qsizetype LineTransmitter::dueCharacters() const
{
    // The +1 makes the first character due at once. At 9600 baud, 2.5 ms after the start, 2500000
    // / 1041666 = 2 and 2 + 1 = 3 characters are due.
    const qint64 due = (monotonicNs() - pacingStartNs) / characterNs + 1;
    return qsizetype(std::max<qint64>(0, due - pacedCharacters));
}

void LineTransmitter::scheduleNext(qint64 now)
{
    // With 3 characters paced, the fourth is due 3 * 1041666 ns after the start. The wait is
    // rounded up to whole milliseconds (0.4 ms becomes 1 ms), so the timer never fires before it.
    const qint64 nextDue = pacingStartNs + pacedCharacters * characterNs;
    paceTimer->start(int(std::max<qint64>(0, (nextDue - now + 999999) / 1000000)));
}

qsizetype LineTransmitter::queuedBytes() const
{
    // Starts at -headWritten so the part of the head already written is not counted against
    // maxQueued.
    qsizetype total = -headWritten;
    for (const Item& item : queue)
        total += item.bytes.size();
    return total;
}

} // namespace ws::balancesim
