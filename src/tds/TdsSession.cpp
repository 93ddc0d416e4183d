#include "tds/TdsSession.h"

#include "db/DbError.h"
#include "labdb/LabDatabase.h"
#include "tds/ColumnEncoder.h"
#include "tds/Login7.h"
#include "tds/LoginCache.h"
#include "tds/PreLogin.h"
#include "tds/TokenWriter.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QtEndian>

namespace ws::tds {

namespace {

constexpr quint32 OldestVersion = 0x72090002; // TDS 7.2: the layout this server writes
constexpr qint32 LoginFailed = 18456;
constexpr qint32 CannotOpenDatabase = 4060;
constexpr quint8 RowToken = 0xD1;
constexpr quint8 ColumnMetadataToken = 0x81;
constexpr int StatementWait = 20000; // another station's write is waited for as long as a command

// The settings a driver sends on connecting; each statement here is its own transaction.
bool isSessionSetting(const QString& sql)
{
    static const QRegularExpression setting(
        QStringLiteral(R"(^\s*(set\s+\w+(\s+\S+)*|if\s+@@trancount\s*>\s*0\s+(rollback|commit)(\s+tran(saction)?)?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return setting.match(sql).hasMatch();
}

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

} // namespace

TdsSession::TdsSession(QTcpSocket& socket, QString databasePath, LoginCache& logins)
    : channel(socket)
    , databasePath(std::move(databasePath))
    , logins(logins)
{
}

TdsSession::~TdsSession() = default;

void TdsSession::run()
{
    while (std::optional<TdsMessage> message = channel.read()) {
        bool goOn = false;
        if (message->type == TdsMessage::PreLogin && !database) {
            goOn = channel.write(PreLogin::answer());
        } else if (message->type == TdsMessage::Login7 && !database) {
            goOn = logIn(message->payload);
        } else if (!database) {
            goOn = false; // nothing but a login is answered before one
        } else if (message->type == TdsMessage::SqlBatch) {
            goOn = answerBatch(message->payload);
        } else if (message->type == TdsMessage::Attention) {
            TokenWriter out;
            out.done(TokenWriter::DoneAttention);
            goOn = channel.write(out.bytes());
        } else {
            // Transaction requests and procedure calls: each statement commits on its own, and
            // the station sends statement texts only.
            TokenWriter out;
            if (message->type != TdsMessage::TransactionManager)
                out.message(50000, 16, QStringLiteral("The laboratory database answers statement texts only."));
            out.done(message->type == TdsMessage::TransactionManager ? TokenWriter::DoneFinal : TokenWriter::DoneError);
            goOn = channel.write(out.bytes());
        }
        if (!goOn)
            return;
    }
}

bool TdsSession::logIn(const QByteArray& payload)
{
    const std::optional<Login7> login = Login7::parse(payload);
    if (!login)
        return refuseLogin(LoginFailed, QStringLiteral("Login failed: the login record could not be read."));
    if (login->tdsVersion < OldestVersion)
        return refuseLogin(LoginFailed, QStringLiteral("Login failed: this server speaks TDS 7.2 to 7.4; connect "
                                                       "with TDS_Version=7.4."));
    QString reason;
    std::unique_ptr<labdb::LabDatabase> opened = labdb::LabDatabase::open(databasePath, &reason);
    if (!opened)
        return refuseLogin(CannotOpenDatabase, reason);
    if (const std::optional<db::DbError> refused = opened->openFault())
        return refuseLogin(refused->number, refused->description);
    if (!accountAccepts(*opened, login->userName, login->password))
        return refuseLogin(LoginFailed, QStringLiteral("Login failed for user '%1'.").arg(login->userName));
    opened->setBusyTimeout(StatementWait);
    database = std::move(opened);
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
    if (stored && logins.knows(name, password, *stored))
        return true;
    if (!opened.accounts().check(name, password))
        return false;
    if (stored)
        logins.remember(name, password, *stored);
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

bool TdsSession::answerBatch(const QByteArray& payload)
{
    const std::optional<QString> sql = batchText(payload);
    if (!sql)
        return false;
    if (isSessionSetting(*sql)) {
        TokenWriter out;
        out.done(TokenWriter::DoneFinal);
        return channel.write(out.bytes());
    }
    const QList<labdb::ExecutionResult> results = database->executeBatch(*sql);
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (!answer(results.at(i), i + 1 == results.size()))
            return false;
    }
    return true;
}

// A statement's answer; one that is not the batch's last says more results follow.
bool TdsSession::answer(const labdb::ExecutionResult& result, bool last)
{
    const quint16 more = last ? 0 : TokenWriter::DoneMore;
    TokenWriter out;
    const std::optional<labdb::LabFault>& fault = result.fault;
    if (!result.raised) {
        // Messages go before the rows: after the last row a driver reports "no more rows" and
        // nothing else, so a message there would never reach the station.
        for (const db::DbError& warning : result.errors)
            out.message(warning.number, std::min<quint8>(severityOf(warning.number), 10), warning.description);
        writeRows(out, result, result.table.rows.size());
        // Rows answered are counted; so are the rows a write changed, which a client reads as its row count.
        const bool answered = !result.table.columns.isEmpty();
        const bool changed = !answered && result.table.rowsChanged >= 0;
        const quint64 count = answered ? quint64(result.table.rows.size()) : changed ? quint64(result.table.rowsChanged) : 0;
        out.done((answered || changed ? TokenWriter::DoneCount : TokenWriter::DoneFinal) | more, count);
        return channel.write(out.bytes(), last);
    }
    if (fault && fault->laterResult) {
        writeRows(out, result, result.table.rows.size());
        out.done(TokenWriter::DoneMore | TokenWriter::DoneCount, quint64(result.table.rows.size()));
    } else if (fault && fault->afterRows) {
        writeRows(out, result, std::min<qsizetype>(*fault->afterRows, result.table.rows.size()));
    }
    if (fault && fault->kind == labdb::LabFault::Timeout)
        return stallUntilAttention(out.bytes());
    for (const db::DbError& error : result.errors)
        out.message(error.number, severityOf(error.number), error.description);
    out.done(TokenWriter::DoneError | more);
    return channel.write(out.bytes(), last);
}

void TdsSession::writeRows(TokenWriter& out, const labdb::ExecutionResult& result, qsizetype rowCount)
{
    const labdb::ResultTable& table = result.table;
    if (table.columns.isEmpty())
        return;
    QList<ColumnEncoder> columns;
    for (int i = 0; i < table.columns.size(); ++i)
        columns.append(ColumnEncoder(table.columns.at(i), table.type(i)));
    out.u8(ColumnMetadataToken);
    out.u16(quint16(columns.size()));
    for (const ColumnEncoder& column : columns)
        column.writeMetadata(out);
    for (qsizetype row = 0; row < rowCount; ++row) {
        out.u8(RowToken);
        for (int i = 0; i < columns.size(); ++i)
            columns.at(i).writeValue(out, table.rows.at(row).value(i));
    }
}

bool TdsSession::stallUntilAttention(const QByteArray& sentSoFar)
{
    if (!sentSoFar.isEmpty() && !channel.write(sentSoFar, false))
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
    default:
        return 16;
    }
}

} // namespace ws::tds
