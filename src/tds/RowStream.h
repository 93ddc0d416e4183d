#pragma once

#include "labdb/RowSink.h"
#include "tds/ColumnEncoder.h"
#include "tds/MemoryBudget.h"
#include "tds/TokenWriter.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

namespace ws::labdb {
struct ResultTable;
}

namespace ws::tds {

class PacketChannel;

// The rows of a batch's answers, encoded as they come and sent in whole packets as soon as
// enough wait, so that the server holds a few packets of an answer of any size. While a
// statement runs it watches what ends the batch: the client's attention, the client going
// away, the time limit; while one is read, the memory budget.
class RowStream : public labdb::RowSink {
public:
    enum Stop { Running, Attention, TimeLimit, ClientGone };

    RowStream(PacketChannel& channel, QDeadlineTimer deadline, MemoryBudget& budget);

    void columns(const QStringList& names, const QList<labdb::ColumnType>& types) override;
    void row(const QVariantList& values) override;
    bool stopped() override;
    // Not once the batch is stopped; the memory is held from the budget until the statement's
    // answer is finished.
    bool mayRead(qint64 bytes) override;

    // The first rowCount rows of a table held whole (a procedure's answer, or one a fault plays).
    void putTable(const labdb::ResultTable& table, qsizetype rowCount);
    // The column metadata, when no row has brought it yet.
    void endRows();
    // Sends the rest of the statement's answer: `messages` go before the rows when none has
    // gone yet, `tail` after them. The message ends unless more of it is to follow; the stream
    // then takes the batch's next statement.
    bool finish(const QByteArray& messages, const QByteArray& tail, bool endsMessage = true);

    Stop stop() const { return reason; }
    bool hasColumns() const { return !encoders.isEmpty(); }
    qint64 rowsSent() const { return rows; }

private:
    void sendWholePackets();

    PacketChannel& channel;
    QDeadlineTimer deadline;
    MemoryBudget& budget;
    MemoryBudget::Share reading;
    QElapsedTimer sinceLook;
    QList<ColumnEncoder> encoders;
    TokenWriter pending;
    bool described = false;
    bool sentAny = false;
    qint64 rows = 0;
    Stop reason = Running;
};

} // namespace ws::tds
