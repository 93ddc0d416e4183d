/*
 * Opens or creates the SQLite laboratory file and runs station statements against it. start keeps
 * the files readable by their owner, sets WAL mode, opens the journal beside the file and installs
 * the SQL functions. execute first looks for a fault to play. Otherwise it parses the statement
 * and either calls a procedure, applies a SET, ends a transaction or runs a query whose table
 * functions were first copied into temporary tables; every outcome is journalled. executeBatch
 * splits a batch and runs its statements in order until one ends the batch or the callback says
 * stop.
 */
#include "labdb/LabDatabase.h"

#include "labdb/LabSchema.h"
#include "labdb/ProcedureCatalog.h"
#include "labdb/RowSink.h"
#include "labdb/SqlError.h"
#include "labdb/SqlFunctions.h"
#include "labdb/TsqlParser.h"
#include "platform/SystemClock.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <cstdio>

namespace ws::labdb {

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
// Every group and other bit; keepToOwner clears these and leaves the owner's bits, so rw-rw-r--
// becomes rw-------.
constexpr QFile::Permissions Others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
    | QFile::WriteOther | QFile::ExeOther;

// The file holds employees and password hashes, the journal's file beside it what stations
// sent: they are made readable by their owner only, and SQLite gives its side files the
// database file's permissions.
bool createOwnerOnly(const QString& path, QString* reason)
{
    QFile file(path);
    // NewOnly fails on an existing file, so creating never overwrites, even if the file appeared
    // after create's own check.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly))
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

// A file made before its permissions were kept to its owner is tightened when opened, with the
// side files SQLite may have left beside it.
void keepToOwner(const QString& path)
{
    const QString journal = LabJournal::fileFor(path);
    for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                path + QStringLiteral("-journal"), journal, journal + QStringLiteral("-wal"),
                                journal + QStringLiteral("-shm")}) {
        const QFile::Permissions now = QFile::permissions(file);
        // The existence test keeps setPermissions away from side files that are not there.
        if (QFileInfo::exists(file) && (now & Others))
            QFile::setPermissions(file, now & ~Others);
    }
}

// Reading a statement for a sink takes memory only as the sink allows.
ReadingCheck readingCheck(RowSink* sink)
{
    if (!sink)
        return {};
    // The lambda holds the raw sink pointer; it is used only by parse and split, called while
    // execute or executeBatch still has that sink.
    return [sink](qint64 bytes) { return sink->mayRead(bytes); };
}

const ProcedureCatalog& catalog()
{
    // Built once and shared by every LabDatabase in the process.
    static const ProcedureCatalog procedures;
    return procedures;
}

// Drops the temporary tables a query's table functions were read into.
class TemporaryTables {
public:
    explicit TemporaryTables(SqliteDb& db)
        : db(db)
    {
    }
    // Runs on every way out of runQuery, a throw included. Errors are swallowed because a
    // destructor must not throw.
    ~TemporaryTables()
    {
        for (const QString& name : std::as_const(names)) {
            try {
                db.script(QStringLiteral("DROP TABLE IF EXISTS temp.\"%1\"").arg(name));
            } catch (const std::exception&) {
                // A leftover temporary table goes with the handle.
            }
        }
    }
    void fill(const QString& name, const ResultTable& table)
    {
        // The name is kept before CREATE runs, so a failure part way through still drops whatever
        // was made.
        names.append(name);
        QStringList columns;
        QStringList marks;
        for (const QString& column : table.columns) {
            columns.append(u'"' + column + u'"');
            marks.append(QStringLiteral("?"));
        }
        // A TEMP table is seen only by this SQLite connection, so other processes on the same file
        // never meet it.
        db.script(QStringLiteral("CREATE TEMP TABLE \"%1\" (%2)").arg(name, columns.join(u',')));
        const QString insert = QStringLiteral("INSERT INTO temp.\"%1\" VALUES (%2)").arg(name, marks.join(u','));
        for (const QVariantList& row : table.rows)
            db.exec(insert, row);
    }

private:
    SqliteDb& db;
    QStringList names;
};

} // namespace

// db is declared before the stores, so it is constructed before they take references to it, though
// it is opened only later in start.
LabDatabase::LabDatabase()
    : faultStore(db)
    , journalStore(db)
    , accountStore(db)
    , note([](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); })
    , clock(std::make_shared<platform::SystemClock>())
{
}

LabDatabase::~LabDatabase() = default;

std::unique_ptr<LabDatabase> LabDatabase::open(const QString& path, QString* reason)
{
    // isFile also rejects a directory at that path.
    if (!QFileInfo(path).isFile()) {
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": the file does not exist.").arg(path);
        return nullptr;
    }
    std::unique_ptr<LabDatabase> lab(new LabDatabase);
    if (!lab->start(path, false, reason))
        return nullptr;
    try {
        LabSchema::upgrade(lab->db);
    } catch (const SqlError& e) {
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": %2").arg(path, e.message);
        return nullptr;
    }
    if (!LabSchema::isLabDatabase(lab->db)) {
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": the file is not a laboratory "
                                     "database.")
                          .arg(path);
        return nullptr;
    }
    return lab;
}

std::unique_ptr<LabDatabase> LabDatabase::create(const QString& path, QString* reason)
{
    if (QFileInfo::exists(path)) {
        if (reason)
            *reason = QStringLiteral("\"%1\" already exists; it is left as it is.").arg(path);
        return nullptr;
    }
    std::unique_ptr<LabDatabase> lab(new LabDatabase);
    // On failure the file made by createOwnerOnly stays on disk.
    if (!lab->start(path, true, reason))
        return nullptr;
    try {
        LabSchema::create(lab->db);
    } catch (const SqlError& e) {
        if (reason)
            *reason = e.message;
        return nullptr;
    }
    return lab;
}

bool LabDatabase::start(const QString& path, bool create, QString* reason)
{
    QString why;
    if (create && !createOwnerOnly(path, &why)) {
        if (reason)
            *reason = QStringLiteral("Cannot create the laboratory database \"%1\": %2").arg(path, why);
        return false;
    }
    // Runs for both opening and creating, so an old file made with wider permissions is tightened
    // on its next open.
    keepToOwner(path);
    if (!db.open(path, create, &why)) {
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": %2").arg(path, why);
        return false;
    }
    // Set before the journal opens, so a note about an unwritable journal can name the file.
    filePath = path;
    try {
        // The default wait; EmbeddedConnection::open replaces it with the command time-out.
        setBusyTimeout(5000);
        db.script(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"));
    } catch (const SqlError& e) {
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": %2").arg(path, e.message);
        return false;
    }
    // The journal opens only after the main file is ready.
    if (!journalStore.open(path, reason))
        return false;
    SqlFunctions::install(*this);
    return true;
}

void LabDatabase::setClock(std::shared_ptr<const platform::Clock> newClock)
{
    // A null clock brings back the system clock, so now never dereferences null.
    clock = newClock ? std::move(newClock) : std::make_shared<platform::SystemClock>();
}

QDateTime LabDatabase::now() const
{
    return clock->now();
}

void LabDatabase::setBusyTimeout(int milliseconds)
{
    // Kept in the session too, so applySetting can hand SQLite the value again after a SET.
    session.lockTimeoutMs = milliseconds;
    db.setBusyTimeout(milliseconds);
}

ColumnType LabDatabase::columnType(const QString& table, const QString& column)
{
    const QString tableKey = table.toLower() + u'.';
    // The bare "table." key marks a table as read. It is stored as Unknown first, so a missing
    // table is queried only once; for example, lab_samples.ID is looked up as "lab_samples.id".
    if (!columnTypes.contains(tableKey)) {
        columnTypes.insert(tableKey, ColumnType::Unknown);
        const ResultTable declared = db.query(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
        for (const QVariantList& row : declared.rows)
            columnTypes.insert(tableKey + row.at(0).toString().toLower(), ColumnTypes::declared(row.at(1).toString()));
    }
    return columnTypes.value(tableKey + column.toLower(), ColumnType::Unknown);
}

void LabDatabase::setNote(Note newNote)
{
    note = std::move(newNote);
}

void LabDatabase::setInfo(const QString& name, const QString& value)
{
    db.exec(QStringLiteral("INSERT OR REPLACE INTO labdb_info (NAME, VALUE) VALUES (?, ?)"), {name, value});
}

std::optional<db::DbError> LabDatabase::openFault()
{
    try {
        const QList<LabFault> faults = faultStore.take(QString(), true);
        if (faults.isEmpty())
            return std::nullopt;
        // Only the first fault taken is answered, and it is journalled under "(open)".
        record(QStringLiteral("(open)"), QStringLiteral("fault: open refused, error %1").arg(faults.first().number));
        return db::DbError{faults.first().number, faults.first().message};
    } catch (const SqlError& e) {
        return db::DbError{e.number, e.message};
    }
}

ExecutionResult LabDatabase::execute(const QString& statement, RowSink* sink)
{
    ExecutionResult result;
    // A cancel or the time limit ends a wait for another station's write anywhere in the statement.
    if (sink)
        db.setStopCheck([sink] { return sink->stopped(); });
    // The guard clears the check on every return, so a later statement without a sink is not
    // watched by a sink that may be gone.
    const auto unwatched = qScopeGuard([this] { db.setStopCheck({}); });
    QList<LabFault> faults;
    try {
        faults = faultStore.take(statement, false);
    } catch (const SqlError& e) {
        result.raised = true;
        result.errors.append(db::DbError{e.number, e.message});
        return result;
    }
    // The first fault that is not a warning takes the statement's place. Warnings let it run, and
    // they are added after its own errors only when it did not raise.
    for (const LabFault& fault : std::as_const(faults)) {
        if (fault.kind != LabFault::Warning)
            return faulted(statement, fault);
    }
    try {
        result.table = run(statement, sink, &result);
    } catch (const ProcedureRefusal& e) {
        result.errors.append(db::DbError{e.number, e.message});
    } catch (const SqlError& e) {
        result.raised = true;
        result.errors.append(db::DbError{e.number, e.message});
    }
    if (!result.raised) {
        for (const LabFault& fault : std::as_const(faults))
            result.errors.append(db::DbError{fault.number, fault.message});
    }
    record(statement, outcome(result));
    return result;
}

// A journal that cannot be written must not turn a statement that ran into a failure, nor lose
// the entry without a word.
void LabDatabase::record(const QString& statement, const QString& outcome)
{
    const QDateTime at = now();
    try {
        journalStore.record(at, statement, outcome);
    } catch (const SqlError& e) {
        note(QStringLiteral("%1 The statement journal of %2 could not be written (%3); its entry: %4\t%5")
                 .arg(at.toString(Qt::ISODateWithMs), filePath, e.message, LabJournal::withoutPasswords(statement),
                      outcome));
    }
}

void LabDatabase::executeBatch(const QString& batch, RowSink* sink, const StatementDone& done)
{
    QStringList statements;
    try {
        statements = TsqlParser::split(batch, readingCheck(sink));
    } catch (const SqlError&) {
        // execute parses the same text again, meets the same reading error and answers it as a
        // raised statement; the batch then ends there.
        done(execute(batch, sink), true); // answers the error where reading stopped, and journals it
        return;
    }
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const ExecutionResult result = execute(statements.at(i), sink);
        // For three statements where the second times out, done sees the second with last set and
        // the third never runs; done returning false also stops the batch.
        const bool last = i + 1 == statements.size() || result.endsBatch();
        if (!done(result, last) || last)
            return;
    }
}

QList<ExecutionResult> LabDatabase::executeBatch(const QString& batch)
{
    QList<ExecutionResult> results;
    // The callback always answers true, so only endsBatch or the end of the statements stops
    // collecting.
    executeBatch(batch, nullptr, [&results](const ExecutionResult& result, bool) {
        results.append(result);
        return true;
    });
    return results;
}

bool ExecutionResult::endsBatch() const
{
    static const QList<int> batchEnders = {
        db::DB_TIMEOUT_ERROR, 137, 174, 191, 195, 207, 208, 209, 245, 4121, 4406, 8117,
    };
    if (fault)
        return true;
    // A raised statement ends the batch only when one of its error numbers is in the list; other
    // errors end only that statement.
    return raised
        && std::any_of(errors.begin(), errors.end(), [](const db::DbError& e) { return batchEnders.contains(e.number); });
}

ExecutionResult LabDatabase::faulted(const QString& statement, const LabFault& fault)
{
    ExecutionResult result;
    // Such a fault lets the statement run and keep its rows, then raises. If the statement fails
    // on its own, its error is answered and fault stays unset.
    if (fault.comesAfterRows()) {
        try {
            result.table = run(statement);
        } catch (const SqlError& e) {
            // The statement's own error comes before the fault could.
            result.errors.append(db::DbError{e.number, e.message});
        }
    }
    result.raised = true;
    if (result.errors.isEmpty()) {
        result.errors.append(db::DbError{fault.number, fault.message});
        result.fault = fault;
    }
    record(statement, QStringLiteral("fault: ") + outcome(result));
    return result;
}

QString LabDatabase::outcome(const ExecutionResult& result)
{
    QStringList parts;
    if (!result.raised) {
        if (result.table.columns.isEmpty())
            parts.append(QStringLiteral("ran"));
        else
            parts.append(QStringLiteral("%1 row(s)").arg(result.table.rows.size() + result.table.streamedRows));
    }
    for (const db::DbError& error : result.errors)
        parts.append(QStringLiteral("Error[%1] %2").arg(error.number).arg(error.description));
    return parts.join(QStringLiteral("; "));
}

ResultTable LabDatabase::run(const QString& statement, RowSink* sink, ExecutionResult* result)
{
    const ParsedStatement parsed = TsqlParser::parse(statement, readingCheck(sink));
    switch (parsed.kind) {
    case ParsedStatement::Procedure:
        return catalog().call(*this, parsed);
    case ParsedStatement::Setting:
        applySetting(parsed);
        return {};
    case ParsedStatement::TransactionEnd:
        // With no transaction open nothing happens, and endedTransaction stays unset.
        if (db.inTransaction()) {
            db.script(parsed.commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
            if (result)
                result->endedTransaction = parsed.commit;
        }
        return {};
    case ParsedStatement::Query:
        break;
    }
    return runQuery(parsed, sink);
}

void LabDatabase::applySetting(const ParsedStatement& statement)
{
    for (const QString& option : statement.settings)
        session.apply(option, statement.settingValue);
    // A SET LOCK_TIMEOUT changes the session's value, and this passes it on to SQLite.
    db.setBusyTimeout(session.lockTimeoutMs);
}

ResultTable LabDatabase::runQuery(const ParsedStatement& statement, RowSink* sink)
{
    // The temporary tables outlive queryOnce, so a sink reading rows as they come still finds
    // them, and they are dropped on return.
    TemporaryTables temporary(db);
    // Each table function runs through the procedure catalog and its rows are stored under the
    // placeholder name the parsed SQL uses in its place.
    for (const TableFunctionCall& call : statement.tableCalls)
        temporary.fill(call.placeholder, catalog().callTableFunction(*this, call.function, call.args));
    return db.queryOnce(statement.sql, statement.columnHints, sink);
}

} // namespace ws::labdb
