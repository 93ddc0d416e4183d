#pragma once

#include "tds/PacketChannel.h"

#include <QString>

#include <memory>

class QTcpSocket;

namespace ws::labdb {
class LabDatabase;
struct ExecutionResult;
} // namespace ws::labdb

namespace ws::tds {

class RowStream;
class TokenWriter;
struct ServerState;

// One client of the served laboratory database, from its pre-login to its going away: the
// login is checked against the file's accounts, each SQL batch runs as the station's statements
// on the session's own handle on the file, its rows sent as they are read, and an attention
// cancels what is running, between statements as inside one. A client's transaction is one of
// the handle; left idle too long, it is rolled back and the connection closed.
class TdsSession {
public:
    // address: the client's, as the server's log names it.
    TdsSession(QTcpSocket& socket, QString address, QString databasePath, ServerState& server);
    ~TdsSession();

    void run();
    // A client beyond the server's connections: it is told so at its login, and the connection closes.
    void turnAway();

private:
    bool logIn(const QByteArray& payload);
    bool accountAccepts(labdb::LabDatabase& opened, const QString& name, const QString& password);
    bool refuseLogin(qint32 number, const QString& text);
    // A refusal after a failed login, which the server's log notes.
    bool failLogin(const QString& userName, const QString& text);
    // Why the connection is closed when its next message did not come in time.
    void noteSilence(bool loggingIn, bool inTransaction);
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
    bool inTransaction() const;
    static quint8 severityOf(qint32 number);

    PacketChannel channel;
    QString address;
    QString databasePath;
    ServerState& server;
    std::unique_ptr<labdb::LabDatabase> database;
    QString userName; // the name the client logged in with
    quint64 transaction = 0; // the client's open transaction, numbered in the session; 0: none
    quint64 transactionsBegun = 0;
};

} // namespace ws::tds
