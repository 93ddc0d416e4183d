/*
 * Speaks TDS over a plain TCP socket. send() cuts a payload into packets of at most 4096 bytes,
 * each with an 8-byte header, and the login, batch and attention senders build their payloads on
 * top of it. readMessage() joins incoming packets back into one message until a header marks its
 * end. readUntilAttentionAcknowledged and firstError inspect the messages it returns.
 */
#include "support/RawTdsClient.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QtEndian>

namespace ws::support {

namespace {

enum PacketType : quint8 { SqlBatch = 0x01, Attention = 0x06, Login7 = 0x10 };
constexpr int HeaderSize = 8;
constexpr int PacketSize = 4096;
constexpr quint8 EndOfMessage = 0x01;
constexpr quint8 DoneToken = 0xFD;
constexpr quint16 DoneAttention = 0x20;
constexpr int DoneSize = 13; // token, status, command, row count (TDS 7.2 on)

QByteArray utf16(const QString& text)
{
    // Each UTF-16 code unit becomes two little-endian bytes, so "abuse" gives 10 bytes.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

// A password travels with each byte's halves swapped and then XORed with 0xA5.
QByteArray scrambled(const QString& password)
{
    QByteArray bytes = utf16(password);
    for (char& byte : bytes) {
        const auto b = uchar(byte);
        // For example, byte 0x12 swaps to 0x21, and 0x21 XOR 0xA5 gives 0x84.
        byte = char(uchar((b << 4) | (b >> 4)) ^ 0xA5);
    }
    return bytes;
}

QByteArray loginRecord(const QString& user, const QString& password)
{
    constexpr int FixedSize = 94;
    QByteArray fixed(FixedSize, '\0');
    auto* head = reinterpret_cast<uchar*>(fixed.data());
    // The record's first four bytes hold its total length, which is written at the end once the
    // data is known.
    qToLittleEndian(quint32(0x74000004), head + 4); // TDS 7.4
    qToLittleEndian(quint32(PacketSize), head + 8);
    QByteArray data;
    // host, user, password, application, server, (extension), client library, language, database
    const QByteArray texts[] = {utf16(QStringLiteral("abuse")), utf16(user), scrambled(password),
                                utf16(QStringLiteral("labdb_abuse")), QByteArray(), QByteArray(), QByteArray(),
                                QByteArray(), QByteArray()};
    for (int i = 0; i < 9; ++i) {
        // Each text gets an offset from the start of the record and a length in characters. With
        // FixedSize 94, "abuse" sits at offset 94 with length 5, and the user text starts at 104.
        qToLittleEndian(quint16(FixedSize + data.size()), head + 36 + 4 * i);
        qToLittleEndian(quint16(texts[i].size() / 2), head + 38 + 4 * i);
        data += texts[i];
    }
    // Each of these three positions gets the end-of-data offset; nothing else is written for them.
    for (int at : {78, 82, 86})
        qToLittleEndian(quint16(FixedSize + data.size()), head + at);
    QByteArray record = fixed + data;
    qToLittleEndian(quint32(record.size()), reinterpret_cast<uchar*>(record.data()));
    return record;
}

} // namespace

RawTdsClient::RawTdsClient(int port, const QString& localAddress)
{
    // Port 0 lets the system pick the local port while keeping the address that was asked for.
    if (!localAddress.isEmpty())
        socket.bind(QHostAddress(localAddress), 0);
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    // The result is not checked here; isConnected() tells the caller whether the connect worked.
    socket.waitForConnected(5000);
}

void RawTdsClient::send(quint8 type, const QByteArray& payload)
{
    constexpr int Room = PacketSize - HeaderSize;
    qsizetype offset = 0;
    do {
        // For example, a 5000-byte payload goes as 4088 bytes in a 4096-byte packet, then 912
        // bytes in a 920-byte packet flagged as the end. An empty payload still sends one
        // header-only end packet.
        const qsizetype size = std::min<qsizetype>(Room, payload.size() - offset);
        uchar header[HeaderSize] = {type, quint8(offset + size == payload.size() ? EndOfMessage : 0), 0, 0, 0, 0, 1, 0};
        // The packet length counts the header and is big-endian, unlike the payload's
        // little-endian fields.
        qToBigEndian(quint16(size + HeaderSize), header + 2);
        socket.write(reinterpret_cast<const char*>(header), HeaderSize);
        socket.write(payload.constData() + offset, size);
        offset += size;
    } while (offset < payload.size());
    socket.flush();
}

void RawTdsClient::sendLogin(const QString& user, const QString& password)
{
    send(Login7, loginRecord(user, password));
}

bool RawTdsClient::logIn(const QString& user, const QString& password, int timeoutMs)
{
    sendLogin(user, password);
    const std::optional<QByteArray> answer = readMessage(timeoutMs);
    // firstError must find no error among the leading tokens, and the byte 0xAD must appear
    // somewhere in the answer.
    return answer && firstError(*answer) == 0 && answer->contains('\xAD');
}

void RawTdsClient::sendBatch(const QString& sql)
{
    // The headers TDS 7.2 puts before the text: the transaction descriptor, none open.
    QByteArray headers(22, '\0');
    auto* bytes = reinterpret_cast<uchar*>(headers.data());
    // The layout is: total length 22, header length 18, header type 2, eight zero descriptor
    // bytes, then an outstanding-request count of 1 at offset 18.
    qToLittleEndian(quint32(22), bytes);
    qToLittleEndian(quint32(18), bytes + 4);
    qToLittleEndian(quint16(2), bytes + 8);
    qToLittleEndian(quint32(1), bytes + 18);
    send(SqlBatch, headers + utf16(sql));
}

void RawTdsClient::sendUnfinishedBatch(qsizetype bytes)
{
    const QByteArray packet = QByteArray("\x01\x00\x10\x00\x00\x00\x01\x00", HeaderSize)
        + QByteArray(PacketSize - HeaderSize, ' '); // a batch's packet of 4096 bytes, more to follow
    // Only whole packets are sent, so the amount is rounded up: 10000 bytes goes as three packets,
    // 12288 bytes in all. Sending stops once the connection is no longer connected.
    for (qsizetype sent = 0; sent < bytes && isConnected(); sent += PacketSize) {
        socket.write(packet);
        // Once more than 1 MiB is queued, it waits up to a second for writes, so the socket's
        // buffer stops growing.
        if (socket.bytesToWrite() > 1024 * 1024)
            socket.waitForBytesWritten(1000);
    }
    socket.flush();
}

void RawTdsClient::sendAttention()
{
    // An attention is a header alone, and its length field is just the 8 header bytes.
    const uchar header[HeaderSize] = {Attention, EndOfMessage, 0, HeaderSize, 0, 0, 1, 0};
    socket.write(reinterpret_cast<const char*>(header), HeaderSize);
    socket.flush();
}

std::optional<QByteArray> RawTdsClient::readMessage(int timeoutMs)
{
    // One deadline covers every packet of the message, not each wait on its own.
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray message;
    for (;;) {
        while (socket.bytesAvailable() < HeaderSize) {
            if (!socket.waitForReadyRead(int(deadline.remainingTime())))
                return std::nullopt;
        }
        uchar header[HeaderSize];
        // The header is peeked, not read, so a packet is consumed only once all of it has arrived.
        socket.peek(reinterpret_cast<char*>(header), HeaderSize);
        // The length includes the header, so length - HeaderSize bytes of payload follow it.
        const quint16 length = qFromBigEndian<quint16>(header + 2);
        while (socket.bytesAvailable() < length) {
            if (!socket.waitForReadyRead(int(deadline.remainingTime())))
                return std::nullopt;
        }
        socket.read(HeaderSize);
        message += socket.read(length - HeaderSize);
        if (header[1] & EndOfMessage)
            return message;
    }
}

bool RawTdsClient::readUntilAttentionAcknowledged(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Messages that do not end with the acknowledgement are read and dropped; the loop returns
    // false once a read times out.
    while (std::optional<QByteArray> message = readMessage(int(deadline.remainingTime()))) {
        // The acknowledgement is the last 13 bytes: a DONE token byte, then a status word whose
        // 0x20 bit marks the attention.
        if (message->size() >= DoneSize && uchar(message->at(message->size() - DoneSize)) == DoneToken
            && (qFromLittleEndian<quint16>(message->constData() + message->size() - DoneSize + 1) & DoneAttention))
            return true;
    }
    return false;
}

bool RawTdsClient::closedWithin(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        // It waits in slices of at most 200 ms and drains whatever arrives, so the connection
        // state is checked again often.
        socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 200)));
        socket.readAll();
    } while (isConnected() && !deadline.hasExpired());
    return !isConnected();
}

qint32 RawTdsClient::firstError(const QByteArray& message)
{
    // Walks the tokens that come before any rows: errors, infos, environment changes, the
    // login's acknowledgement and the ends of statements.
    qsizetype at = 0;
    while (at + 3 <= message.size()) {
        const auto token = uchar(message.at(at));
        // The number returned here follows the token byte and its two-byte length.
        if (token == 0xAA)
            return qFromLittleEndian<qint32>(message.constData() + at + 3);
        // These tokens carry a two-byte length after the token byte; for example, a length of 50
        // moves at forward by 53.
        if (token == 0xAB || token == 0xE3 || token == 0xAD)
            at += 3 + qFromLittleEndian<quint16>(message.constData() + at + 1);
        else if (token == 0xFD || token == 0xFE || token == 0xFF)
            at += DoneSize;
        else
            return 0;
    }
    return 0;
}

} // namespace ws::support
