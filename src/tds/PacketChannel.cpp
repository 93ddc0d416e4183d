#include "tds/PacketChannel.h"

#include <QTcpSocket>
#include <QtEndian>

namespace ws::tds {

namespace {

constexpr int HeaderSize = 8;
constexpr quint8 EndOfMessage = 0x01;
// A statement text larger than this is no station's: the connection is dropped rather than
// memory taken without bound.
constexpr qsizetype MaxMessage = 16 * 1024 * 1024;

} // namespace

PacketChannel::PacketChannel(QTcpSocket& socket)
    : socket(socket)
{
}

bool PacketChannel::readExactly(char* into, qint64 size)
{
    while (size > 0) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(-1))
            return false;
        const qint64 got = socket.read(into, size);
        if (got < 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

std::optional<TdsMessage> PacketChannel::read()
{
    TdsMessage message;
    for (;;) {
        uchar header[HeaderSize];
        if (!readExactly(reinterpret_cast<char*>(header), HeaderSize))
            return std::nullopt;
        const quint16 length = qFromBigEndian<quint16>(header + 2);
        if (length < HeaderSize || message.payload.size() + length > MaxMessage)
            return std::nullopt;
        message.type = header[0];
        const qsizetype start = message.payload.size();
        message.payload.resize(start + length - HeaderSize);
        if (!readExactly(message.payload.data() + start, length - HeaderSize))
            return std::nullopt;
        if (header[1] & EndOfMessage)
            return message;
    }
}

bool PacketChannel::write(const QByteArray& payload, bool endsMessage)
{
    const qsizetype room = packetSize - HeaderSize;
    qsizetype offset = 0;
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
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(-1))
            return false;
    }
    return true;
}

} // namespace ws::tds
