#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QSocketNotifier;
class QTimer;

namespace ws::balancesim {

class PseudoTerminal;

// Hands the balance's output to the device in order, never cutting a line. Unpaced, bytes go out as
// fast as the device takes them; paced at a baud rate, one character at a time at the time the
// serial line would need for it (7 data bits, parity and 2 framing bits: 10 bits per character), so
// the station receives characters one by one as from a real balance.
class LineTransmitter : public QObject {
    Q_OBJECT
public:
    explicit LineTransmitter(PseudoTerminal& terminal, QObject* parent = nullptr);

    // 0 for unpaced.
    void setBaud(int baud);
    // Whether a continuous line can go out now or right after the one in progress (one line of
    // buffer, as a balance has); otherwise the line is skipped, as a balance skips readings its
    // serial line cannot carry.
    bool hasRoomForLine() const { return queue.size() <= 1; }
    // A continuous line; numbered lines are reported by lineSent.
    bool sendLine(const QByteArray& bytes, quint64 lineNumber);
    // An answer or a one-shot: queued behind what is going out.
    void sendOnce(const QByteArray& bytes);
    void stop();

    static constexpr int bitsPerCharacter = 10;
    // Output waiting beyond this (nobody reads the device) is thrown away.
    static constexpr qsizetype maxQueued = 4 * 1024 * 1024;

signals:
    // A numbered line's last byte is on the device; the time was taken just before writing it.
    void lineSent(quint64 lineNumber, qint64 monotonicNs);

private:
    struct Item {
        QByteArray bytes;
        quint64 lineNumber = 0;
    };

    void enqueue(const QByteArray& bytes, quint64 lineNumber);
    void pump();
    qsizetype dueCharacters() const;
    void scheduleNext(qint64 now);
    qsizetype queuedBytes() const;

    PseudoTerminal& terminal;
    QList<Item> queue;
    qsizetype headWritten = 0;
    qint64 characterNs = 0;
    qint64 pacingStartNs = 0;
    qint64 pacedCharacters = 0;
    QTimer* paceTimer;
    QSocketNotifier* writable;
};

} // namespace ws::balancesim
