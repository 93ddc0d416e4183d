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

class LoginCache;
class TokenWriter;

// One client of the served laboratory database, from its pre-login to its going away: the
// login is checked against the file's accounts, each SQL batch runs as the station's statement
// on the session's own handle on the file, and an attention cancels what is running.
class TdsSession {
public:
    TdsSession(QTcpSocket& socket, QString databasePath, LoginCache& logins);
    ~TdsSession();

    void run();

private:
    bool logIn(const QByteArray& payload);
    bool accountAccepts(labdb::LabDatabase& opened, const QString& name, const QString& password);
    bool refuseLogin(qint32 number, const QString& text);
    bool answerBatch(const QByteArray& payload);
    // A time-out played by the database: what is sent so far stays unfinished until the
    // client's attention, which is then acknowledged.
    bool stallUntilAttention(const QByteArray& sentSoFar);
    bool answer(const labdb::ExecutionResult& result, bool last);
    static void writeRows(TokenWriter& out, const labdb::ExecutionResult& result, qsizetype rowCount);
    static quint8 severityOf(qint32 number);

    PacketChannel channel;
    QString databasePath;
    LoginCache& logins;
    std::unique_ptr<labdb::LabDatabase> database;
};

} // namespace ws::tds
