/*
 * Turns the rows a statement delivers into column-metadata and row tokens in a pending buffer.
 * Whole packets are written out without ending the message, and finish sends the remainder with
 * the statement's closing tokens. columns must come before row, and finish resets the stream for
 * the next statement.
 */
#include "tds/RowStream.h"

#include "labdb/ResultTable.h"
#include "tds/PacketChannel.h"

namespace ws::tds {

namespace {

constexpr quint8 RowToken = 0xD1;
constexpr quint8 ColumnMetadataToken = 0x81;
constexpr qsizetype HeldPackets = 8; // encoded rows wait until this many packets are full
constexpr qint64 LookEveryMs = 20;    // how often the connection is looked at for an attention

} // namespace

RowStream::RowStream(PacketChannel& channel, QDeadlineTimer deadline, MemoryBudget& budget)
    : channel(channel)
    , deadline(deadline)
    , budget(budget)
    , reading(budget.share())
{
    sinceLook.start();
}

void RowStream::columns(const QStringList& names, const QList<labdb::ColumnType>& types)
{
    encoders.clear();
    for (qsizetype i = 0; i < names.size(); ++i)
        encoders.append(ColumnEncoder(names.at(i), types.at(i)));
}

void RowStream::row(const QVariantList& values)
{
    if (reason != Running)
        return;
    endRows();
    pending.u8(RowToken);
    for (qsizetype i = 0; i < encoders.size(); ++i)
        encoders.at(i).writeValue(pending, values.value(i));
    ++rows;
    // With a 4096-byte packet carrying 4088 bytes of payload, rows are flushed once 32704 bytes
    // wait.
    if (pending.bytes().size() >= HeldPackets * channel.packetPayload())
        sendWholePackets();
}

void RowStream::endRows()
{
    if (described || encoders.isEmpty())
        return;
    described = true;
    pending.u8(ColumnMetadataToken);
    pending.u16(quint16(encoders.size()));
    for (const ColumnEncoder& column : std::as_const(encoders))
        column.writeMetadata(pending);
}

void RowStream::sendWholePackets()
{
    const qsizetype room = channel.packetPayload();
    QByteArray bytes = pending.take();
    // Rounds down to whole packets: 33000 pending bytes with room 4088 send 32704 and keep 296 for
    // later.
    const qsizetype whole = bytes.size() / room * room;
    if (!channel.write(bytes.first(whole), false))
        reason = ClientGone;
    sentAny = true;
    pending.raw(bytes.sliced(whole));
}

bool RowStream::stopped()
{
    if (reason == Running && deadline.hasExpired())
        reason = TimeLimit;
    // Polling is throttled to once per 20 ms, however often the statement asks.
    if (reason == Running && sinceLook.elapsed() >= LookEveryMs) {
        sinceLook.restart();
        const PacketChannel::Waiting waiting = channel.poll();
        if (waiting != PacketChannel::Nothing)
            reason = waiting == PacketChannel::Attention ? Attention : ClientGone;
    }
    return reason != Running;
}

bool RowStream::mayRead(qint64 bytes)
{
    // The held amount adds up over the statement; when the budget has no room, the whole request
    // is refused.
    return !stopped() && reading.holdUpTo(reading.held() + bytes);
}

void RowStream::putTable(const labdb::ResultTable& table, qsizetype rowCount)
{
    QList<labdb::ColumnType> types;
    for (int i = 0; i < table.columns.size(); ++i)
        types.append(table.type(i));
    columns(table.columns, types);
    for (qsizetype i = 0; i < rowCount; ++i)
        row(table.rows.at(i));
    endRows();
}

bool RowStream::finish(const QByteArray& messages, const QByteArray& tail, bool endsMessage)
{
    // Messages may go ahead of rows only while none have been sent; after that they must follow
    // what is already on the wire.
    QByteArray answer = sentAny ? pending.take() + messages : messages + pending.take();
    answer += tail;
    encoders.clear();
    described = false;
    sentAny = false;
    rows = 0;
    // Assigning a fresh share gives back everything the finished statement held for reading.
    reading = budget.share();
    if (answer.isEmpty() && !endsMessage)
        return true;
    return channel.write(answer, endsMessage);
}

} // namespace ws::tds
