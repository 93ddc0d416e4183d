#pragma once

#include "core/CallRunner.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "core/Dialogs.h"
#include "core/Session.h"

#include <QStringList>

namespace ws::db {

// Every read and write of the laboratory database: one fresh connection per call, time-outs
// retried up to MAX_DB_TRIES attempts, errors gathered into one "Error[n]" text. A command that
// fails for good shows the database's text when the caller asks for errors.
class dbModule {
public:
    static constexpr int MAX_DB_TRIES = 5;
    static constexpr int COMMAND_TIMEOUT = 20;
    static constexpr int CONNECTION_TIMEOUT = 300;

    dbModule(core::Session& session, core::Dialogs& dialogs, ConnectionFactory& factory);

    // Runs a query; never fails to return: after a failure the result set was never opened.
    Recordset Get_Recordset(const QString& SQL, bool bShowError);
    // Runs a statement; True when it ran. Warnings it left are shown but do not make it fail.
    // rowsChanged, when given, receives the rows it changed (-1 when the database did not say).
    bool Exec_SQL(const QString& SQL, bool bShowError, qint64* rowsChanged = nullptr);
    // Counts the entries with a number other than 0; shows their text when bShowError.
    qint16 DB_Errors(const Connection& connection, bool bShowError);

    // Shows a text of the database's (its errors, a procedure's refusal), or keeps it for the
    // HeldErrors that lives.
    void tellError(const QString& text);

    // The last Get_Recordset or Exec_SQL got no answer at all: its time-outs were used up, or the
    // operator stopped waiting. What it sent may or may not have been done.
    bool lastCallUnanswered() const { return unanswered; }

    // While one lives, the texts the module would show (the database's errors, a connection that
    // could not be opened, a wait that was cancelled) are kept in it instead, for a caller that
    // says first, in its own words, what became of its work.
    class HeldErrors {
    public:
        explicit HeldErrors(dbModule& db);
        ~HeldErrors();
        HeldErrors(const HeldErrors&) = delete;
        HeldErrors& operator=(const HeldErrors&) = delete;

        // The texts kept so far, one after the other; "" when none.
        QString text() const { return texts.join(QString()); }

    private:
        dbModule& db;
        QStringList* before;
        QStringList texts;
    };

    // The local folder named by the fallback connect string (site configuration).
    void setFallbackFolder(const QString& folder);
    // Where each attempt's connection work runs; nullptr runs it on the caller's thread.
    void setRunner(core::CallRunner* callRunner) { runner = callRunner; }
    // True while an attempt's connection work runs (the screen goes on painting meanwhile).
    bool busy() const { return attemptRunning; }

    // The two attempt counters; 0 whenever no call is running.
    qint16 recordsetAttempts() const { return recordsetCounter; }
    qint16 execAttempts() const { return execCounter; }

private:
    // What one attempt got: its connection, whether it opened, and the rows when the command ran.
    struct Attempt {
        std::unique_ptr<Connection> connection;
        bool opened = false;
        std::unique_ptr<Cursor> cursor;
        bool cancelled = false; // the operator stopped waiting for it
    };

    // Stores the fallback connect string when none is set; returns the one to use.
    const QString& connectString();
    // Opens a new connection and runs the command on it, through the runner; a connection that
    // could not be opened, or a call made while another is still running, is told to the operator.
    Attempt attempt(const QString& SQL, qint16 number);
    void tellOpenFailure(const Connection* connection, const QString& connectText);
    // Adds one to the counter per time-out entry of the list; true when there was one.
    static bool countTimeouts(const DbErrorList& errors, qint16& counter);

    core::Session& session;
    core::Dialogs& dialogs;
    ConnectionFactory& factory;
    QString fallbackFolder;
    core::CallRunner* runner = nullptr;
    bool attemptRunning = false;
    bool unanswered = false;
    QStringList* held = nullptr;
    qint16 recordsetCounter = 0;
    qint16 execCounter = 0;
};

} // namespace ws::db
