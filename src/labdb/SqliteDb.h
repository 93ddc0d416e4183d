#pragma once

#include "labdb/ResultTable.h"
#include "labdb/SqlError.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;

namespace ws::labdb {

class RowSink;

// One SQLite handle on the laboratory file, with prepared statements kept for reuse. Failures
// are raised as SqlError with the number the laboratory's server would give.
class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // The memory of every handle of the process together, in bytes: caches give way from
    // yieldFrom on, and beyond limit a statement fails with the server's 701.
    static void limitMemory(qint64 yieldFrom, qint64 limit);

    // Opens the file; creates it only when asked. False with a reason when it cannot be opened.
    bool open(const QString& path, bool create, QString* reason);
    void close();
    sqlite3* raw() const { return handle; }

    // How long a statement waits for another handle's write to finish; -1: until the stop
    // check ends it. A wait that runs out raises the server's 1222.
    void setBusyTimeout(int milliseconds);
    // Whether a transaction begun on this handle is open.
    bool inTransaction() const;
    // Asked while a statement runs or waits for another handle: true ends the statement with
    // an interruption, and SQLite undoes what it had changed. Empty: never stopped.
    void setStopCheck(std::function<bool()> check);

    // Runs one statement with positional parameters (?), answering its rows.
    ResultTable query(const QString& sql, const QVariantList& params = {});
    // Runs one statement and answers the number of rows it changed.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs a statement seen once (a station's text): prepared, run and dropped, never kept. An
    // insert, update or delete answers the rows it changed. The hints type the statement's
    // expressions. With a sink, the rows go to it as they are read (counted in the table's
    // streamedRows) instead of into the table.
    ResultTable queryOnce(const QString& sql, const ColumnHints& hints, RowSink* sink = nullptr);
    // Runs several statements without parameters (schema, pragmas).
    void script(const QString& sql);
    qint64 lastInsertId() const;

    // The text form in which date-times are stored.
    static QString dateText(const QDateTime& when);
    // A stored date-time read back (also from an aggregate, which loses the column's type).
    static QDateTime dateFrom(const QVariant& value);

    // Turns the current SQLite failure into the server's error.
    [[noreturn]] void fail(int code);
    // A function of the statement raised the server's error: the statement fails with it.
    void raiseFromFunction(sqlite3_context* context, const SqlError& error);

private:
    sqlite3_stmt* prepared(const QString& sql);
    void bind(sqlite3_stmt* statement, const QVariantList& params);
    ResultTable collect(sqlite3_stmt* statement, const ColumnHints* hints = nullptr, RowSink* sink = nullptr);
    static int onBusy(void* self, int attempt);
    static int onProgress(void* self);

    sqlite3* handle = nullptr;
    int busyLimit = 0;
    qint64 busySince = 0;
    std::function<bool()> stopCheck;
    QHash<QString, sqlite3_stmt*> statements;
    std::optional<SqlError> raised;
};

} // namespace ws::labdb
