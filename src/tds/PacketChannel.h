#pragma once

#include "tds/MemoryBudget.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <chrono>
#include <optional>

class QTcpSocket;

namespace ws::tds {

// One message of the client: its packet type and the payload of all its packets.
struct TdsMessage {
    enum Type : quint8 {
        SqlBatch = 0x01,
        Rpc = 0x03,
        Reply = 0x04,
        Attention = 0x06,
        TransactionManager = 0x0E,
        Login7 = 0x10,
        PreLogin = 0x12,
    };
    quint8 type = 0;
    QByteArray payload;
    // The memory budget's part that the payload holds.
    MemoryBudget::Share held;
    // The budget had no room for it: its payload was read and dropped.
    bool overBudget = false;
};

// The packets of one client connection, read and written blocking on the session's own thread.
class PacketChannel {
public:
    static constexpr int DEFAULT_PACKET_SIZE = 4096;
    // Before login only a pre-login or a login record comes, each a few kilobytes at most.
    static constexpr qsizetype LOGIN_MESSAGE_LIMIT = 8 * 1024;
    // A statement text larger than this is no station's: the connection is dropped rather than
    // memory taken without bound.
    static constexpr qsizetype MESSAGE_LIMIT = 16 * 1024 * 1024;

    enum Waiting { Nothing, Attention, Gone };

    // writeTimeoutMs: how long one answer may wait for a client that does not read.
    PacketChannel(QTcpSocket& socket, int writeTimeoutMs);

    // The next whole message, of at most the message limit; nothing when the client went away,
    // broke the framing, sent too much, the deadline for its first packet passed or the rest
    // did not follow within `rest` of it.
    std::optional<TdsMessage> read(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever),
                                   std::optional<std::chrono::milliseconds> rest = std::nullopt);
    // Sends an answer in packets of the agreed size; the last packet ends the message unless
    // more of it is to follow.
    bool write(const QByteArray& payload, bool endsMessage = true);
    // What the client sent while its statement runs, looked at without waiting: an attention
    // is taken from the connection.
    Waiting poll();

    void setPacketSize(int size) { packetSize = size; }
    // How much of an answer one packet carries.
    qsizetype packetPayload() const;
    void setMessageLimit(qsizetype limit) { messageLimit = limit; }
    // Where the messages' payloads hold their memory from now on.
    void setBudget(MemoryBudget* memory) { budget = memory; }

private:
    bool readExactly(char* into, qint64 size, QDeadlineTimer deadline);
    bool skip(qint64 size, QDeadlineTimer deadline);

    QTcpSocket& socket;
    int writeTimeoutMs;
    int packetSize = DEFAULT_PACKET_SIZE;
    qsizetype messageLimit = LOGIN_MESSAGE_LIMIT;
    MemoryBudget* budget = nullptr;
    quint8 packetId = 1;
};

} // namespace ws::tds
