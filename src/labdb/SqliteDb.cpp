/*
 * Runs statements on one SQLite connection and returns their rows as ResultTable or hands them to
 * a RowSink. Values go in through bind and come out through columnValue; dates are stored as text
 * in one fixed format. SQLite failures are rethrown as the server's SqlError numbers. A function's
 * own error, kept in raised, takes precedence over SQLite's message. open must come first:
 * setBusyTimeout and setStopCheck install handlers on the current handle only, so a later open
 * needs them called again. close finalizes the cached statements before closing the handle.
 */
#include "labdb/SqliteDb.h"

#include "db/WallClock.h"
#include "labdb/RowSink.h"
#include "labdb/SqlError.h"

#include <QDateTime>
#include <QRegularExpression>

#include <chrono>
#include <memory>
#include <thread>

#include <sqlite3.h>

namespace ws::labdb {

namespace {

// The format is 23 characters, with a space at index 10 and a dot at index 19; dateFrom checks
// exactly these.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
constexpr int StopCheckSteps = 1000;           // virtual machine steps between two stop checks
constexpr std::chrono::milliseconds BusyPause(2); // between two tries at another handle's lock

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Resets a statement when the caller leaves, whatever happens.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* statement)
        : statement(statement)
    {
    }
    // The reset leaves a cached statement ready for its next use. Clearing bindings keeps an
    // earlier call's parameters from reaching a later call with fewer. Both also run when fail
    // throws.
    ~StatementReset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

private:
    sqlite3_stmt* statement;
};

// The value's storage class picks the type, not the declared column type. Text becomes a QDateTime
// only for a DateTime column and only when it parses; otherwise it stays text.
QVariant columnValue(sqlite3_stmt* statement, int i, ColumnType type)
{
    switch (sqlite3_column_type(statement, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, i)),
                          sqlite3_column_bytes(statement, i));
    default:
        break;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                                           sqlite3_column_bytes(statement, i));
    if (type == ColumnType::DateTime) {
        const QDateTime when = SqliteDb::dateFrom(text);
        if (when.isValid())
            return when;
    }
    return text;
}

SqlError translate(int code, const QString& message)
{
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.*)$"));
    static const QRegularExpression ambiguous(QStringLiteral("^ambiguous column name: (.*)$"));
    static const QRegularExpression noTable(QStringLiteral("^no such table: (.*)$"));
    // The primary code is the low byte of the extended code. Busy and locked both become a lock
    // timeout.
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return lockTimeout();
    if (primary == SQLITE_NOMEM)
        return insufficientMemory();
    if (auto m = noColumn.match(message); m.hasMatch())
        return invalidColumn(m.captured(1).section(u'.', -1));
    if (auto m = ambiguous.match(message); m.hasMatch())
        return SqlError(209, QStringLiteral("Ambiguous column name '%1'.").arg(m.captured(1)));
    static const QRegularExpression noNamedColumn(QStringLiteral("^table \\S+ has no column named (.*)$"));
    if (auto m = noNamedColumn.match(message); m.hasMatch())
        return invalidColumn(m.captured(1));
    if (auto m = noTable.match(message); m.hasMatch())
        return invalidObject(m.captured(1));
    // SQLite's own limits on nesting, for what the reader lets through.
    if (message.startsWith(QLatin1String("parser stack overflow"))
        || message.startsWith(QLatin1String("Expression tree is too large")))
        return nestedTooDeeply();
    // The full extended code is compared here, so it must precede the general constraint test
    // below. Other constraint kinds, such as check, end as 547.
    if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE)
        return SqlError(2627, QStringLiteral("Violation of PRIMARY KEY constraint. Cannot insert duplicate key. (%1)")
                                  .arg(message));
    if (code == SQLITE_CONSTRAINT_NOTNULL)
        return SqlError(515, QStringLiteral("Cannot insert the value NULL into a column that does not allow nulls. (%1)")
                                 .arg(message));
    if (primary == SQLITE_CONSTRAINT)
        return SqlError(547, QStringLiteral("The statement conflicted with a constraint. (%1)").arg(message));
    return SqlError(50000, QStringLiteral("The laboratory database could not run the statement: %1").arg(message));
}

} // namespace

SqliteDb::~SqliteDb()
{
    close();
}

bool SqliteDb::open(const QString& path, bool create, QString* reason)
{
    // Closes any earlier connection first, finalizing its cached statements.
    close();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    // The handle may be set even when opening fails; its message is used, and close then releases
    // it. NOMUTEX leaves the handle unserialized by SQLite, so one thread at a time must use it.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (reason)
            *reason = QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
        close();
        return false;
    }
    // translate needs extended codes to tell unique, primary key and not-null conflicts apart.
    sqlite3_extended_result_codes(handle, 1);
    // A double-quoted name is always a name: an unknown column must not turn into a text.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return true;
}

void SqliteDb::close()
{
    for (sqlite3_stmt* statement : std::as_const(statements))
        sqlite3_finalize(statement);
    statements.clear();
    if (handle)
        sqlite3_close_v2(handle);
    handle = nullptr;
}

void SqliteDb::limitMemory(qint64 yieldFrom, qint64 limit)
{
    // These limits are process-wide in SQLite, not per handle. Past the hard limit an allocation
    // fails with SQLITE_NOMEM, which translate turns into insufficientMemory.
    sqlite3_soft_heap_limit64(yieldFrom);
    sqlite3_hard_heap_limit64(limit);
}

void SqliteDb::setBusyTimeout(int milliseconds)
{
    busyLimit = milliseconds;
    // A negative limit means no time limit, since onBusy checks the time only when busyLimit >= 0.
    sqlite3_busy_handler(handle, &SqliteDb::onBusy, this);
}

bool SqliteDb::inTransaction() const
{
    return sqlite3_get_autocommit(handle) == 0;
}

void SqliteDb::setStopCheck(std::function<bool()> check)
{
    stopCheck = std::move(check);
    // An empty check removes the handler by passing zero steps and no callback.
    sqlite3_progress_handler(handle, stopCheck ? StopCheckSteps : 0, stopCheck ? &SqliteDb::onProgress : nullptr,
                             this);
}

// SQLite's own waiting cannot be stopped: this one is, between its short pauses.
int SqliteDb::onBusy(void* self, int attempt)
{
    auto* db = static_cast<SqliteDb*>(self);
    // Attempt 0 marks the start of this wait. Returning 0 makes SQLite give up with SQLITE_BUSY,
    // which becomes lockTimeout. With a limit of 100 ms, about fifty 2 ms pauses pass before that.
    if (attempt == 0)
        db->busySince = steadyMs();
    if ((db->stopCheck && db->stopCheck()) || (db->busyLimit >= 0 && steadyMs() - db->busySince >= db->busyLimit))
        return 0;
    std::this_thread::sleep_for(BusyPause);
    return 1;
}

int SqliteDb::onProgress(void* self)
{
    // A nonzero answer interrupts the running statement, and its error then reaches fail.
    return static_cast<SqliteDb*>(self)->stopCheck() ? 1 : 0;
}

ResultTable SqliteDb::query(const QString& sql, const QVariantList& params)
{
    // Uses the cached statement for this text; the reset below readies it again on every exit.
    sqlite3_stmt* statement = prepared(sql);
    StatementReset reset(statement);
    bind(statement, params);
    return collect(statement);
}

ResultTable SqliteDb::queryOnce(const QString& sql, const ColumnHints& hints, RowSink* sink)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // Compiled fresh and not cached. The unique_ptr finalizes it even when collect throws.
    const int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(statement, sqlite3_finalize);
    ResultTable table = collect(statement, &hints, sink);
    // Only a writing statement without columns reports a count; otherwise rowsChanged keeps its
    // default.
    if (table.columns.isEmpty() && !sqlite3_stmt_readonly(statement))
        table.rowsChanged = sqlite3_changes(handle);
    return table;
}

// The types are decided before the first step, so a sink writes each row as it is read.
ResultTable SqliteDb::collect(sqlite3_stmt* statement, const ColumnHints* hints, RowSink* sink)
{
    ResultTable table;
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i)
        table.columns.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
    // Types come from the statement and the hints before the first step.
    table.types = ColumnTypes::of(statement, hints);
    if (count == 0)
        sink = nullptr; // a statement without columns has no rows to hand on
    if (sink)
        sink->columns(table.columns, table.types);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE)
            break;
        // Any other code throws through fail. Rows already handed to a sink stay handed.
        if (rc != SQLITE_ROW)
            fail(rc);
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(columnValue(statement, i, table.types.at(i)));
        if (sink) {
            sink->row(row);
            // Streamed rows are counted, not kept, so table.rows stays empty when a sink is used.
            ++table.streamedRows;
        } else {
            table.rows.append(row);
        }
    }
    return table;
}

int SqliteDb::exec(const QString& sql, const QVariantList& params)
{
    sqlite3_stmt* statement = prepared(sql);
    StatementReset reset(statement);
    bind(statement, params);
    int rc;
    // Rows are stepped through and dropped.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    // sqlite3_changes reports the last completed insert, update or delete on the handle, so a
    // statement that writes nothing returns an earlier count.
    return sqlite3_changes(handle);
}

void SqliteDb::script(const QString& sql)
{
    // Runs every statement in the text, without parameters or caching, and stops at the first
    // failure.
    const int rc = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

qint64 SqliteDb::lastInsertId() const
{
    return sqlite3_last_insert_rowid(handle);
}

QString SqliteDb::dateText(const QDateTime& when)
{
    return when.toString(kDateFormat);
}

QDateTime SqliteDb::dateFrom(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // Read field by field: a time in the spring gap has no local time, but is still the one stored.
    // The ISO readers, not a format: a list of waiting racks reads one received time per rack.
    // (ISO would also take 24:00, the end of a day, which the database never writes.)
    const QString text = value.toString();
    // A 'T' at index 10, a text without milliseconds and hour 24 are all rejected here, before
    // parsing.
    if (text.size() != kDateFormat.size() || text.at(10) != u' ' || text.at(19) != u'.'
        || QStringView(text).sliced(11, 2) == u"24")
        return {};
    const QDate date = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
    const QTime time = QTime::fromString(QStringView(text).mid(11), Qt::ISODateWithMs);
    if (!date.isValid() || !time.isValid())
        return {};
    return db::WallClock::at(date, time);
}

void SqliteDb::raiseFromFunction(sqlite3_context* context, const SqlError& error)
{
    raised = error;
    // SQLite then fails the statement, and fail throws the stored error instead of translating
    // SQLite's text.
    sqlite3_result_error(context, error.what(), -1);
}

void SqliteDb::fail(int code)
{
    if (raised) {
        const SqlError error = *raised;
        // Cleared before throwing, so it is reported once and cannot affect a later failure.
        raised.reset();
        throw error;
    }
    // Without a handle, or when the extended code is 0, the given code is used.
    const int extended = handle ? sqlite3_extended_errcode(handle) : code;
    throw translate(extended ? extended : code,
                    QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code)));
}

sqlite3_stmt* SqliteDb::prepared(const QString& sql)
{
    // The cache is keyed by the exact SQL text, and its entries are finalized only by close.
    if (sqlite3_stmt* statement = statements.value(sql))
        return statement;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    statements.insert(sql, statement);
    return statement;
}

void SqliteDb::bind(sqlite3_stmt* statement, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        // SQLite numbers parameters from 1, so list entry i goes to slot i + 1.
        const int slot = i + 1;
        if (v.isNull()) {
            sqlite3_bind_null(statement, slot);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::Bool:
            sqlite3_bind_int64(statement, slot, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(statement, slot, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the temporary arrays here are
            // gone at the end of the statement.
            sqlite3_bind_blob(statement, slot, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
            // A date is bound as text in the fixed format, so dateFrom can read it back.
            sqlite3_bind_text(statement, slot, dateText(v.toDateTime()).toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
            break;
        default:
            // Any other type is bound as its toString text.
            sqlite3_bind_text(statement, slot, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        }
    }
}

} // namespace ws::labdb
