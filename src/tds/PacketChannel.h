#pragma once

#include <QByteArray>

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
};

// The packets of one client connection, read and written blocking on the session's own thread.
class PacketChannel {
public:
    static constexpr int DEFAULT_PACKET_SIZE = 4096;

    explicit PacketChannel(QTcpSocket& socket);

    // The next whole message; nothing when the client went away or broke the framing.
    std::optional<TdsMessage> read();
    // Sends an answer in packets of the agreed size; the last packet ends the message unless
    // more of it is to follow.
    bool write(const QByteArray& payload, bool endsMessage = true);
    void setPacketSize(int size) { packetSize = size; }

private:
    bool readExactly(char* into, qint64 size);

    QTcpSocket& socket;
    int packetSize = DEFAULT_PACKET_SIZE;
    quint8 packetId = 1;
};

} // namespace ws::tds
