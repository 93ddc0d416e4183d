#include "tds/TdsSession.h"

#include "db/DbError.h"
#include "labdb/LabDatabase.h"
#include "labdb/SqlError.h"
#include "tds/Login7.h"
#include "tds/PreLogin.h"
#include "tds/RowStream.h"
#include "tds/ServerState.h"
#include "tds/TokenWriter.h"

#include <QDateTime>
#include <QtEndian>

namespace ws::tds {

namespace {

constexpr quint32 OldestVersion = 0x72090002; // TDS 7.2: the layout this server writes
constexpr qint32 LoginFailed = 18456;
constexpr qint32 CannotOpenDatabase = 4060;
constexpr qint32 TooManyConnections = 17809;
constexpr qint32 CommitWithoutBegin = 3902;
constexpr qint32 RollbackWithoutBegin = 3903;
// A batch's text is held twice more while it runs (decoded, and cut into statements); its
// reading takes more as it goes.
constexpr qsizetype TextCopies = 2;

// Transaction-manager requests.
enum TransactionRequest : quint16 { BeginRequest = 5, CommitRequest = 7, RollbackRequest = 8 };
constexpr quint8 BeginAgain = 0x01; // a commit or rollback that begins the next transaction

// The statement text of a batch, after the headers that TDS 7.2 puts before it.
std::optional<QString> batchText(const QByteArray& payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    const quint32 headers = qFromLittleEndian<quint32>(payload.constData());
    if (headers > quint32(payload.size()) || (payload.size() - headers) % 2 != 0)
        return std::nullopt;
    const auto* text = reinterpret_cast<const uchar*>(payload.constData() + headers);
    const qsizetype length = (payload.size() - headers) / 2;
    QString sql(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        sql[i] = QChar(qFromLittleEndian<quint16>(text + 2 * i));
    return sql;
}

// The request of a transaction-manager message, after its headers, and whether it begins a
// transaction (a begin, or a commit or rollback that begins the next one).
struct TransactionAsk {
    quint16 request = 0;
    bool begins = false;
};

std::optional<TransactionAsk> transactionAsk(const QByteArray& payload)
{
    if (payload.size() < 4)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(payload.constData());
    const quint32 headers = qFromLittleEndian<quint32>(bytes);
    if (headers > quint32(payload.size()) || payload.size() - headers < 2)
        return std::nullopt;
    TransactionAsk ask;
    ask.request = qFromLittleEndian<quint16>(bytes + headers);
    const qsizetype at = headers + 2;
    if (ask.request == BeginRequest)
        ask.begins = true;
    else if (ask.request == CommitRequest || ask.request == RollbackRequest) {
        // The transaction's name (a length in characters, then UTF-16), then the flags.
        if (payload.size() <= at)
            return std::nullopt;
        const qsizetype flagsAt = at + 1 + 2 * qsizetype(bytes[at]);
        if (payload.size() <= flagsAt)
            return std::nullopt;
        ask.begins = (bytes[flagsAt] & BeginAgain) != 0;
    }
    return ask;
}

} // namespace

TdsSession::TdsSession(QTcpSocket& socket, QString address, QString databasePath, ServerState& server)
    : channel(socket, server.limits.writeTimeoutSeconds * 1000)
    , address(std::move(address))
    , databasePath(std::move(databasePath))
    , server(server)
{
}

TdsSession::~TdsSession() = default;

void TdsSession::run()
{
    const QDeadlineTimer loginDeadline(std::chrono::seconds(server.limits.loginTimeoutSeconds));
    // After login a message, once begun, must arrive whole within the login's time too.
    const std::chrono::milliseconds wholeWithin(qint64(server.limits.loginTimeoutSeconds) * 1000);
    for (;;) {
        const bool waitingInTransaction = database && inTransaction();
        const QDeadlineTimer next = !database ? loginDeadline
            : waitingInTransaction ? QDeadlineTimer(std::chrono::seconds(server.limits.idleTransactionTimeoutSeconds))
                                   : QDeadlineTimer(QDeadlineTimer::Forever);
        const std::optional<TdsMessage> message
            = channel.read(next, database ? std::optional(wholeWithin) : std::nullopt);
        if (!message) {
            if (next.hasExpired())
                noteSilence(!database, waitingInTransaction);
            return;
        }
        bool goOn = false;
        if (message->overBudget) {
            const labdb::SqlError refused = labdb::insufficientMemory();
            goOn = refuseRequest(refused.number, refused.message);
        } else if (message->type == TdsMessage::PreLogin && !database) {
            goOn = channel.write(PreLogin::answer());
        } else if (message->type == TdsMessage::Login7 && !database) {
            goOn = logIn(message->payload);
        } else if (!database) {
            goOn = false; // nothing but a login is answered before one
        } else if (message->type == TdsMessage::SqlBatch) {
            goOn = answerBatch(message->payload);
        } else if (message->type == TdsMessage::TransactionManager) {
            goOn = answerTransaction(message->payload);
        } else if (message->type == TdsMessage::Attention) {
            TokenWriter out;
            out.done(TokenWriter::DoneAttention);
            goOn = channel.write(out.bytes());
        } else {
            // Procedure calls: the station sends statement texts only.
            goOn = refuseRequest(50000, QStringLiteral("The laboratory database answers statement texts only."));
        }
        if (!goOn)
            return;
    }
}

void TdsSession::noteSilence(bool loggingIn, bool inTransaction)
{
    if (loggingIn) {
        server.guard.refused(address, QStringLiteral("it did not log in within %1 seconds")
                                          .arg(server.limits.loginTimeoutSeconds));
    } else if (inTransaction) {
        try {
            if (database->sql().inTransaction())
                database->sql().script(QStringLiteral("ROLLBACK"));
        } catch (const labdb::SqlError&) {
            // Closing the handle undoes it all the same.
        }
        server.log(QStringLiteral("%1 Rolled back the transaction of %2 (user '%3'), idle for %4 seconds, and closed "
                                  "its connection.")
                       .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), address, Login7::shown(userName))
                       .arg(server.limits.idleTransactionTimeoutSeconds));
    }
}

void TdsSession::turnAway()
{
    const QDeadlineTimer loginDeadline(std::chrono::seconds(server.limits.loginTimeoutSeconds));
    while (std::optional<TdsMessage> message = channel.read(loginDeadline)) {
        if (message->type != TdsMessage::PreLogin) {
            if (message->type == TdsMessage::Login7)
                refuseLogin(TooManyConnections,
                            QStringLiteral("Could not connect because the maximum number of '%1' user connections "
                                           "has already been reached. The connection has been closed.")
                                .arg(server.limits.maxConnections));
            return;
        }
        if (!channel.write(PreLogin::answer()))
            return;
    }
}

bool TdsSession::logIn(const QByteArray& payload)
{
    const std::optional<Login7> login = Login7::parse(payload);
    if (!login)
        return failLogin(QString(), QStringLiteral("Login failed: the login record could not be read."));
    if (login->tdsVersion < OldestVersion)
        return failLogin(login->userName, QStringLiteral("Login failed: this server speaks TDS 7.2 to 7.4; connect "
                                                         "with TDS_Version=7.4."));
    QString reason;
    std::unique_ptr<labdb::LabDatabase> opened = labdb::LabDatabase::open(databasePath, &reason);
    if (!opened)
        return refuseLogin(CannotOpenDatabase, reason);
    if (!accountAccepts(*opened, login->userName, login->password))
        return failLogin(login->userName,
                         QStringLiteral("Login failed for user '%1'.").arg(Login7::shown(login->userName)));
    // A fault that refuses openings is played only on a login that would have been let in.
    if (const std::optional<db::DbError> refused = opened->openFault())
        return refuseLogin(refused->number, refused->description);
    // As on the server, a lock is waited for as long as the statement may run, unless the
    // client sets LOCK_TIMEOUT.
    opened->setBusyTimeout(-1);
    opened->setNote(server.log);
    database = std::move(opened);
    userName = login->userName;
    server.places.loggedIn(address);
    channel.setMessageLimit(PacketChannel::MESSAGE_LIMIT);
    channel.setBudget(&server.budget);
    if (login->packetSize >= 512 && login->packetSize <= 32767)
        channel.setPacketSize(int(login->packetSize));

    TokenWriter out;
    out.loginAck();
    out.envChange(TokenWriter::Database, QStringLiteral("lab"), QStringLiteral("master"));
    out.message(5701, 0, QStringLiteral("Changed database context to 'lab'."));
    out.envChange(TokenWriter::Language, QStringLiteral("us_english"), QString());
    out.message(5703, 0, QStringLiteral("Changed language setting to us_english."));
    const QString packetSize = QString::number(login->packetSize >= 512 && login->packetSize <= 32767
                                                   ? login->packetSize
                                                   : PacketChannel::DEFAULT_PACKET_SIZE);
    out.envChange(TokenWriter::PacketSize, packetSize, packetSize);
    out.done(TokenWriter::DoneFinal);
    return channel.write(out.bytes());
}

bool TdsSession::accountAccepts(labdb::LabDatabase& opened, const QString& name, const QString& password)
{
    const std::optional<QByteArray> stored = opened.accounts().storedHash(name);
    if (stored && server.logins.knows(name, password, *stored))
        return true;
    if (!opened.accounts().check(name, password))
        return false;
    if (stored)
        server.logins.remember(name, password, *stored);
    return true;
}

// The client is told why, and the connection closes.
bool TdsSession::refuseLogin(qint32 number, const QString& text)
{
    TokenWriter out;
    out.message(number, severityOf(number), text);
    out.done(TokenWriter::DoneError);
    channel.write(out.bytes());
    return false;
}

// The client is answered at once and the connection closed; an address that keeps failing is
// refused at its next connections, without a place held for it.
bool TdsSession::failLogin(const QString& userName, const QString& text)
{
    server.guard.failed(address, userName);
    return refuseLogin(LoginFailed, text);
}

bool TdsSession::answerBatch(const QByteArray& payload)
{
    // One time limit for the whole batch from its arrival, its reading included: its client
    // waits for all of it.
    RowStream rows(channel, QDeadlineTimer(std::chrono::seconds(server.limits.statementTimeoutSeconds)),
                   server.budget);
    MemoryBudget::Share texts = server.budget.share();
    if (!texts.holdUpTo(TextCopies * payload.size())) {
        const labdb::SqlError refused = labdb::insufficientMemory();
        return refuseRequest(refused.number, refused.message);
    }
    const std::optional<QString> sql = batchText(payload);
    if (!sql)
        return false;
    bool connected = true;
    database->executeBatch(*sql, &rows, [&](const labdb::ExecutionResult& result, bool last) {
        connected = answer(result, rows, last);
        // A statement that was stopped has answered for the batch.
        if (!connected || last || rows.stop() != RowStream::Running)
            return false;
        // Between statements too, a cancel or the time limit ends the batch.
        if (rows.stopped()) {
            connected = answerStopped(rows);
            return false;
        }
        return true;
    });
    return connected;
}

// A statement's answer; one that is not the batch's last says more results follow.
bool TdsSession::answer(const labdb::ExecutionResult& result, RowStream& rows, bool last)
{
    if (rows.stop() != RowStream::Running)
        return answerStopped(rows);
    const quint16 more = last ? 0 : TokenWriter::DoneMore;
    TokenWriter out;
    const labdb::ResultTable& table = result.table;
    const std::optional<labdb::LabFault>& fault = result.fault;
    if (!result.raised) {
        // Messages go before the rows: after the last row a driver reports "no more rows" and
        // nothing else, so a message there would never reach the station.
        TokenWriter messages;
        for (const db::DbError& warning : result.errors)
            messages.message(warning.number, std::min<quint8>(severityOf(warning.number), 10), warning.description);
        if (!rows.hasColumns())
            rows.putTable(table, table.rows.size());
        rows.endRows();
        // Rows answered are counted; so are the rows a write changed, which a client reads as
        // its row count; unless the client set NOCOUNT.
        const bool answered = !table.columns.isEmpty();
        const bool changed = !answered && table.rowsChanged >= 0;
        const bool counted = (answered || changed) && !database->settings().noCount;
        const quint64 count = answered ? quint64(rows.rowsSent()) : changed ? quint64(table.rowsChanged) : 0;
        if (result.endedTransaction) {
            out.envChange(*result.endedTransaction ? TokenWriter::CommitTransaction : TokenWriter::RollbackTransaction,
                          QByteArray(), transactionDescriptor());
            transaction = 0;
        }
        noteUndoneTransaction(out);
        out.done((counted ? TokenWriter::DoneCount : TokenWriter::DoneFinal) | more, count);
        return rows.finish(messages.bytes(), out.bytes(), last);
    }
    if (fault && fault->laterResult) {
        rows.putTable(table, table.rows.size());
        out.done(TokenWriter::DoneMore | TokenWriter::DoneCount, quint64(table.rows.size()));
    } else if (fault && fault->afterRows) {
        rows.putTable(table, std::min<qsizetype>(*fault->afterRows, table.rows.size()));
    }
    if (fault && fault->kind == labdb::LabFault::Timeout)
        return stallUntilAttention(rows, out.bytes());
    for (const db::DbError& error : result.errors)
        out.message(error.number, severityOf(error.number), error.description);
    noteUndoneTransaction(out);
    out.done(TokenWriter::DoneError | more);
    return rows.finish({}, out.bytes(), last);
}

// A statement ended by what it was stopped for, whatever it answered: a client that cancelled
// drops the rest of the answer and waits only for the acknowledgement.
bool TdsSession::answerStopped(RowStream& rows)
{
    if (rows.stop() == RowStream::ClientGone)
        return false;
    TokenWriter out;
    if (rows.stop() == RowStream::TimeLimit)
        out.message(50000, 16,
                    QStringLiteral("The statement was ended: it ran longer than the server's limit of %1 seconds.")
                        .arg(server.limits.statementTimeoutSeconds));
    noteUndoneTransaction(out);
    out.done(rows.stop() == RowStream::Attention ? TokenWriter::DoneAttention : TokenWriter::DoneError);
    return rows.finish({}, out.bytes());
}

bool TdsSession::stallUntilAttention(RowStream& rows, const QByteArray& sentSoFar)
{
    if (!rows.finish({}, sentSoFar, false))
        return false;
    for (;;) {
        const std::optional<TdsMessage> message = channel.read();
        if (!message)
            return false;
        if (message->type == TdsMessage::Attention) {
            TokenWriter out;
            out.done(TokenWriter::DoneAttention);
            return channel.write(out.bytes());
        }
    }
}

bool TdsSession::answerTransaction(const QByteArray& payload)
{
    const std::optional<TransactionAsk> ask = transactionAsk(payload);
    if (!ask)
        return false;
    if (ask->request == CommitRequest || ask->request == RollbackRequest)
        return endTransaction(ask->request == CommitRequest, ask->begins);
    if (ask->request != BeginRequest)
        return refuseRequest(50000, QStringLiteral("The laboratory database takes no distributed transactions and no "
                                                   "savepoints."));
    if (transaction != 0)
        return refuseRequest(50000, QStringLiteral("A transaction is already open on this connection."));
    TokenWriter out;
    return beginTransaction(out) && channel.write(out.bytes());
}

bool TdsSession::endTransaction(bool commit, bool beginAgain)
{
    if (transaction == 0)
        return commit ? refuseRequest(CommitWithoutBegin, QStringLiteral("The COMMIT TRANSACTION request has no "
                                                                         "corresponding BEGIN TRANSACTION."))
                      : refuseRequest(RollbackWithoutBegin, QStringLiteral("The ROLLBACK TRANSACTION request has no "
                                                                           "corresponding BEGIN TRANSACTION."));
    TokenWriter out;
    try {
        if (database->sql().inTransaction())
            database->sql().script(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    } catch (const labdb::SqlError& e) {
        return refuseRequest(e.number, e.message);
    }
    out.envChange(commit ? TokenWriter::CommitTransaction : TokenWriter::RollbackTransaction, QByteArray(),
                  transactionDescriptor());
    transaction = 0;
    if (beginAgain)
        return beginTransaction(out) && channel.write(out.bytes());
    out.done(TokenWriter::DoneFinal);
    return channel.write(out.bytes());
}

// Adds the new transaction's descriptor and the end of the answer; on failure the refusal is sent.
bool TdsSession::beginTransaction(TokenWriter& out)
{
    try {
        database->sql().script(QStringLiteral("BEGIN"));
    } catch (const labdb::SqlError& e) {
        out.message(e.number, severityOf(e.number), e.message);
        out.done(TokenWriter::DoneError);
        channel.write(out.bytes());
        return false;
    }
    transaction = ++transactionsBegun;
    out.envChange(TokenWriter::BeginTransaction, transactionDescriptor(), QByteArray());
    out.done(TokenWriter::DoneFinal);
    return true;
}

bool TdsSession::refuseRequest(qint32 number, const QString& text)
{
    TokenWriter out;
    out.message(number, severityOf(number), text);
    out.done(TokenWriter::DoneError);
    return channel.write(out.bytes());
}

void TdsSession::noteUndoneTransaction(TokenWriter& out)
{
    if (transaction == 0 || database->sql().inTransaction())
        return;
    out.envChange(TokenWriter::RollbackTransaction, QByteArray(), transactionDescriptor());
    transaction = 0;
}

bool TdsSession::inTransaction() const
{
    return transaction != 0 || database->sql().inTransaction();
}

QByteArray TdsSession::transactionDescriptor() const
{
    QByteArray descriptor(8, Qt::Uninitialized);
    qToLittleEndian(transaction, descriptor.data());
    return descriptor;
}

// The class SQL Server gives its messages: syntax and unknown names 15 or 16, a failed login
// 14, an unavailable database 11, anything raised by a procedure 16.
quint8 TdsSession::severityOf(qint32 number)
{
    switch (number) {
    case 102:
    case 195:
        return 15;
    case LoginFailed:
        return 14;
    case CannotOpenDatabase:
        return 11;
    case labdb::INSUFFICIENT_MEMORY:
        return 17;
    default:
        return 16;
    }
}

} // namespace ws::tds
