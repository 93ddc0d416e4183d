/*
 * Frames messages into and out of packets with 8-byte headers on a blocking socket. read gathers
 * packets until one carries the end-of-message flag, bounds the total by the message limit and
 * holds budget memory as the payload grows. write cuts an answer into packets of the agreed size
 * and waits for them to drain. poll peeks between statements for an attention.
 */
#include "tds/PacketChannel.h"

#include <QTcpSocket>
#include <QtEndian>

namespace ws::tds {

namespace {

constexpr int HeaderSize = 8;
constexpr quint8 EndOfMessage = 0x01;

} // namespace

PacketChannel::PacketChannel(QTcpSocket& socket, int writeTimeoutMs)
    : socket(socket)
    , writeTimeoutMs(writeTimeoutMs)
{
}

qsizetype PacketChannel::packetPayload() const
{
    return packetSize - HeaderSize;
}

bool PacketChannel::readExactly(char* into, qint64 size, QDeadlineTimer deadline)
{
    while (size > 0) {
        // Waits only when nothing is buffered; a read may return fewer bytes than asked, so the
        // loop goes on until `size` is filled or the deadline passes.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        const qint64 got = socket.read(into, size);
        if (got < 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

bool PacketChannel::skip(qint64 size, QDeadlineTimer deadline)
{
    char dropped[HeaderSize * 64];
    while (size > 0) {
        const qint64 part = std::min<qint64>(size, sizeof dropped);
        if (!readExactly(dropped, part, deadline))
            return false;
        size -= part;
    }
    return true;
}

std::optional<TdsMessage> PacketChannel::read(QDeadlineTimer deadline, std::optional<std::chrono::milliseconds> rest)
{
    TdsMessage message;
    if (budget)
        message.held = budget->share();
    qsizetype received = 0;
    for (bool first = true;; first = false) {
        uchar header[HeaderSize];
        if (!readExactly(reinterpret_cast<char*>(header), HeaderSize, deadline))
            return std::nullopt;
        // Only the first packet is bound by the caller's deadline; once its header is in, the rest
        // of the message gets `rest` from that moment.
        if (first && rest)
            deadline = QDeadlineTimer(*rest);
        const quint16 length = qFromBigEndian<quint16>(header + 2);
        // A length below the header size cannot frame a packet. With the login limit of 8192, two
        // full 4096-byte packets bring 4088 + 4088 = 8176 bytes, and a third is refused.
        if (length < HeaderSize || received + length - HeaderSize > messageLimit)
            return std::nullopt;
        message.type = header[0];
        const qsizetype size = length - HeaderSize;
        received += size;
        // A payload grows to twice its size at most: that much is held before it grows.
        message.overBudget = message.overBudget || (budget && !message.held.holdUpTo(2 * received));
        // Once over budget, the rest of the message is still read off the socket and dropped, so
        // the next message starts on a packet boundary; the share is emptied at once.
        if (message.overBudget) {
            message.payload = QByteArray();
            message.held = MemoryBudget::Share();
            if (!skip(size, deadline))
                return std::nullopt;
        } else {
            const qsizetype start = message.payload.size();
            message.payload.resize(start + size);
            if (!readExactly(message.payload.data() + start, size, deadline))
                return std::nullopt;
        }
        if (header[1] & EndOfMessage)
            return message;
    }
}

bool PacketChannel::write(const QByteArray& payload, bool endsMessage)
{
    const qsizetype room = packetPayload();
    qsizetype offset = 0;
    // A do-while loop, so an empty payload still goes out as one header-only packet. With packet
    // size 4096, a payload of 10000 bytes goes as 4088, 4088 and 1824.
    do {
        const qsizetype size = std::min(room, payload.size() - offset);
        const bool last = offset + size == payload.size();
        uchar header[HeaderSize] = {TdsMessage::Reply, quint8(last && endsMessage ? EndOfMessage : 0), 0, 0, 0, 0,
                                    packetId++, 0};
        qToBigEndian(quint16(size + HeaderSize), header + 2);
        socket.write(reinterpret_cast<const char*>(header), HeaderSize);
        socket.write(payload.constData() + offset, size);
        offset += size;
    } while (offset < payload.size());
    const QDeadlineTimer deadline(writeTimeoutMs);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

PacketChannel::Waiting PacketChannel::poll()
{
    if (socket.bytesAvailable() < HeaderSize && !socket.waitForReadyRead(0)
        && socket.state() != QAbstractSocket::ConnectedState)
        return Gone;
    uchar header[HeaderSize];
    if (socket.peek(reinterpret_cast<char*>(header), HeaderSize) < HeaderSize || header[0] != TdsMessage::Attention)
        return Nothing;
    // The attention is read with a zero deadline, so one that cannot be read whole at once counts
    // as the client gone.
    return read(QDeadlineTimer(0)) ? Attention : Gone;
}

} // namespace ws::tds
