#pragma once

#include "db/Connection.h"
#include "db/Recordset.h"
#include "core/Dialogs.h"
#include "core/Session.h"

namespace ws::db {

// Every read and write of the laboratory database: one fresh connection per call, time-outs
// retried up to MAX_DB_TRIES attempts, errors gathered into one "Error[n]" text.
class dbModule {
public:
    static constexpr int MAX_DB_TRIES = 5;
    static constexpr int COMMAND_TIMEOUT = 20;
    static constexpr int CONNECTION_TIMEOUT = 300;

    dbModule(core::Session& session, core::Dialogs& dialogs, ConnectionFactory& factory);

    // Runs a query; never fails to return: after a failure the result set was never opened.
    Recordset Get_Recordset(const QString& SQL, bool bShowError);
    // Runs a statement; True when it ran and left no error entry.
    bool Exec_SQL(const QString& SQL, bool bShowError);
    // Counts the entries with a number other than 0; shows their text when bShowError.
    qint16 DB_Errors(const Connection& connection, bool bShowError);

    // The local folder named by the fallback connect string (site configuration).
    void setFallbackFolder(const QString& folder);

    // The two attempt counters; 0 whenever no call is running.
    qint16 recordsetAttempts() const { return recordsetCounter; }
    qint16 execAttempts() const { return execCounter; }

private:
    // Stores the fallback connect string when none is set; returns the one to use.
    const QString& connectString();
    // A new connection opened with the connect string, or nullptr after telling the operator.
    std::unique_ptr<Connection> openConnection();
    // Adds one to the counter per time-out entry of the list; true when there was one.
    static bool countTimeouts(const DbErrorList& errors, qint16& counter);

    core::Session& session;
    core::Dialogs& dialogs;
    ConnectionFactory& factory;
    QString fallbackFolder;
    qint16 recordsetCounter = 0;
    qint16 execCounter = 0;
};

} // namespace ws::db
