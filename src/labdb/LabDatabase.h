#pragma once

#include "db/DbError.h"
#include "labdb/LabAccounts.h"
#include "labdb/LabFaults.h"
#include "labdb/LabJournal.h"
#include "labdb/ResultTable.h"
#include "labdb/SessionSettings.h"
#include "labdb/SqliteDb.h"
#include "platform/Clock.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace ws::labdb {

struct ParsedStatement;
class RowSink;

// What one statement did: its rows, or that it raised; and the error entries it left. A fault
// that took the statement's place, or came part way through its answer, is named.
struct ExecutionResult {
    bool raised = false;
    ResultTable table;
    db::DbErrorList errors;
    std::optional<LabFault> fault;
    // The client's transaction that the statement ended: committed (true) or rolled back.
    std::optional<bool> endedTransaction;

    // Whether the server ends the batch here: a statement it cannot compile (an unknown name, a
    // view written to), a failed conversion, a time-out or a played fault. Other errors end
    // only their statement.
    bool endsBatch() const;
};

// The embedded laboratory database: one SQLite file holding the tables of the laboratory's
// databases, the procedure bodies in C++ and the faults to play, beside it the journal of
// statements received. Several processes may use one file at the same time.
class LabDatabase {
public:
    // Where the database says what it could not do otherwise (a journal entry it could not write).
    using Note = std::function<void(const QString& line)>;

    ~LabDatabase();

    // Opens an existing laboratory file; never creates one. Null with a reason otherwise.
    static std::unique_ptr<LabDatabase> open(const QString& path, QString* reason);
    // Creates a new, empty laboratory file; refuses to touch an existing file.
    static std::unique_ptr<LabDatabase> create(const QString& path, QString* reason);

    // "Now" for getdate() and the day of the verification; the system clock unless set.
    void setClock(std::shared_ptr<const platform::Clock> clock);
    QDateTime now() const;

    // Runs one statement text exactly as a station sent it, and journals it. With a sink, a
    // query's rows go to it as they are read, and the sink may stop the statement.
    ExecutionResult execute(const QString& statement, RowSink* sink = nullptr);
    // What a batch's statement did, as soon as it ran; whether it is the batch's last. False
    // ends the batch there.
    using StatementDone = std::function<bool(const ExecutionResult& result, bool last)>;
    // Runs the statements of a batch in order, each with its own result, until one ends the
    // batch; with a sink, every query's rows go to it as they are read. A batch that cannot be
    // read runs nothing and answers its one error.
    void executeBatch(const QString& batch, RowSink* sink, const StatementDone& done);
    // The batch's results, each held whole.
    QList<ExecutionResult> executeBatch(const QString& batch);
    // The failure an opening meets, when a fault for it is set.
    std::optional<db::DbError> openFault();
    // How long a statement waits for another station's write to finish (-1: as long as the
    // statement may run); SET LOCK_TIMEOUT changes it.
    void setBusyTimeout(int milliseconds);
    void setNote(Note note);
    // What the connection's SET statements set.
    const SessionSettings& settings() const { return session; }
    // The type a table (by its stored name) declares for a column; Unknown for no such column.
    ColumnType columnType(const QString& table, const QString& column);

    // Journals a statement (or an act on the database) and its outcome; an entry that cannot
    // be written is noted whole instead.
    void record(const QString& statement, const QString& outcome);

    QString path() const { return filePath; }
    void setInfo(const QString& name, const QString& value);

    SqliteDb& sql() { return db; }
    LabFaults& faults() { return faultStore; }
    LabJournal& journal() { return journalStore; }
    LabAccounts& accounts() { return accountStore; }

private:
    LabDatabase();
    bool start(const QString& path, bool create, QString* reason);
    ResultTable run(const QString& statement, RowSink* sink = nullptr, ExecutionResult* result = nullptr);
    ResultTable runQuery(const ParsedStatement& statement, RowSink* sink);
    void applySetting(const ParsedStatement& statement);
    ExecutionResult faulted(const QString& statement, const LabFault& fault);
    static QString outcome(const ExecutionResult& result);

    SqliteDb db;
    LabFaults faultStore;
    LabJournal journalStore;
    LabAccounts accountStore;
    SessionSettings session;
    QHash<QString, ColumnType> columnTypes; // "table.column", lower case; tables read whole on first use
    Note note;
    std::shared_ptr<const platform::Clock> clock;
    QString filePath;
};

} // namespace ws::labdb
