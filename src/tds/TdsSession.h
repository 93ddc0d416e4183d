#pragma once

#include "tds/PacketChannel.h"
#include "tds/ServerLimits.h"

#include <QString>

#include <memory>

class QTcpSocket;

namespace ws::labdb {
class LabDatabase;
struct ExecutionResult;
} // namespace ws::labdb

namespace ws::tds {

class LoginCache;
class LoginGuard;
class RowStream;
class TokenWriter;

// One client of the served laboratory database, from its pre-login to its going away: the
// login is checked against the file's accounts, each SQL batch runs as the station's statement
// on the session's own handle on the file, its rows sent as they are read, and an attention
// cancels what is running. A client's transaction is one of the handle.
class TdsSession {
public:
    TdsSession(QTcpSocket& socket, QString databasePath, const ServerLimits& limits, LoginCache& logins,
               LoginGuard& guard);
    ~TdsSession();

    void run();
    // A client beyond the server's connections: it is told so at its login, and the connection closes.
    void turnAway();

private:
    bool logIn(const QByteArray& payload);
    bool accountAccepts(labdb::LabDatabase& opened, const QString& name, const QString& password);
    bool refuseLogin(qint32 number, const QString& text);
    // A refusal after a failed login, which the server's log notes and which an address that
    // keeps failing waits for.
    bool failLogin(const QString& userName, const QString& text);
    bool answerBatch(const QByteArray& payload);
    bool answerTransaction(const QByteArray& payload);
    bool endTransaction(bool commit, bool beginAgain);
    bool beginTransaction(TokenWriter& out);
    // A request refused with an error; the connection goes on.
    bool refuseRequest(qint32 number, const QString& text);
    // A time-out played by the database: what is sent so far stays unfinished until the
    // client's attention, which is then acknowledged.
    bool stallUntilAttention(RowStream& rows, const QByteArray& sentSoFar);
    bool answer(const labdb::ExecutionResult& result, RowStream& rows, bool last);
    bool answerStopped(RowStream& rows);
    // The client's transaction, when the database ended it (an interruption undoes it whole).
    void noteUndoneTransaction(TokenWriter& out);
    QByteArray transactionDescriptor() const;
    static quint8 severityOf(qint32 number);

    QTcpSocket& socket;
    PacketChannel channel;
    QString databasePath;
    const ServerLimits& limits;
    LoginCache& logins;
    LoginGuard& guard;
    std::unique_ptr<labdb::LabDatabase> database;
    quint64 transaction = 0; // the client's open transaction, numbered in the session; 0: none
    quint64 transactionsBegun = 0;
};

} // namespace ws::tds
