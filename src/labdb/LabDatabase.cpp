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

namespace ws::labdb {

namespace {

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions Others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
    | QFile::WriteOther | QFile::ExeOther;

// The file holds employees, password hashes and the journal: it is made readable by its owner
// only, and SQLite gives its side files the database file's permissions.
bool createOwnerOnly(const QString& path, QString* reason)
{
    QFile file(path);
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
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString file = path + suffix;
        const QFile::Permissions now = QFile::permissions(file);
        if (QFileInfo::exists(file) && (now & Others))
            QFile::setPermissions(file, now & ~Others);
    }
}

const ProcedureCatalog& catalog()
{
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
        names.append(name);
        QStringList columns;
        QStringList marks;
        for (const QString& column : table.columns) {
            columns.append(u'"' + column + u'"');
            marks.append(QStringLiteral("?"));
        }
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

LabDatabase::LabDatabase()
    : faultStore(db)
    , journalStore(db)
    , accountStore(db)
    , clock(std::make_shared<platform::SystemClock>())
{
}

LabDatabase::~LabDatabase() = default;

std::unique_ptr<LabDatabase> LabDatabase::open(const QString& path, QString* reason)
{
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
    keepToOwner(path);
    if (!db.open(path, create, &why)) {
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": %2").arg(path, why);
        return false;
    }
    filePath = path;
    try {
        db.setBusyTimeout(5000);
        db.script(QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"));
    } catch (const SqlError& e) {
        if (reason)
            *reason = QStringLiteral("Cannot open the laboratory database \"%1\": %2").arg(path, e.message);
        return false;
    }
    SqlFunctions::install(*this);
    return true;
}

void LabDatabase::setClock(std::shared_ptr<const platform::Clock> newClock)
{
    clock = newClock ? std::move(newClock) : std::make_shared<platform::SystemClock>();
}

QDateTime LabDatabase::now() const
{
    return clock->now();
}

void LabDatabase::setBusyTimeout(int milliseconds)
{
    db.setBusyTimeout(milliseconds);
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
        journalStore.record(now(), QStringLiteral("(open)"),
                            QStringLiteral("fault: open refused, error %1").arg(faults.first().number));
        return db::DbError{faults.first().number, faults.first().message};
    } catch (const SqlError& e) {
        return db::DbError{e.number, e.message};
    }
}

ExecutionResult LabDatabase::execute(const QString& statement, RowSink* sink)
{
    ExecutionResult result;
    QList<LabFault> faults;
    try {
        faults = faultStore.take(statement, false);
    } catch (const SqlError& e) {
        result.raised = true;
        result.errors.append(db::DbError{e.number, e.message});
        return result;
    }
    for (const LabFault& fault : std::as_const(faults)) {
        if (fault.kind != LabFault::Warning)
            return faulted(statement, fault);
    }
    try {
        if (sink)
            db.setStopCheck([sink] { return sink->stopped(); });
        const auto unwatched = qScopeGuard([this] { db.setStopCheck({}); });
        result.table = run(statement, sink);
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
    try {
        journalStore.record(now(), statement, outcome(result));
    } catch (const SqlError&) {
        // A busy journal must not turn a statement that ran into a failure.
    }
    return result;
}

void LabDatabase::executeBatch(const QString& batch, RowSink* sink, const StatementDone& done)
{
    QStringList statements;
    try {
        statements = TsqlParser::split(batch);
    } catch (const SqlError&) {
        done(execute(batch, sink), true); // answers the error where reading stopped, and journals it
        return;
    }
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const ExecutionResult result = execute(statements.at(i), sink);
        const bool last = i + 1 == statements.size() || result.endsBatch();
        if (!done(result, last) || last)
            return;
    }
}

QList<ExecutionResult> LabDatabase::executeBatch(const QString& batch)
{
    QList<ExecutionResult> results;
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
    return raised
        && std::any_of(errors.begin(), errors.end(), [](const db::DbError& e) { return batchEnders.contains(e.number); });
}

ExecutionResult LabDatabase::faulted(const QString& statement, const LabFault& fault)
{
    ExecutionResult result;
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
    try {
        journalStore.record(now(), statement, QStringLiteral("fault: ") + outcome(result));
    } catch (const SqlError&) {
    }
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

ResultTable LabDatabase::run(const QString& statement, RowSink* sink)
{
    const ParsedStatement parsed = TsqlParser::parse(statement);
    if (parsed.kind == ParsedStatement::Procedure)
        return catalog().call(*this, parsed);
    return runQuery(parsed, sink);
}

ResultTable LabDatabase::runQuery(const ParsedStatement& statement, RowSink* sink)
{
    TemporaryTables temporary(db);
    for (const TableFunctionCall& call : statement.tableCalls)
        temporary.fill(call.placeholder, catalog().callTableFunction(*this, call.function, call.args));
    return db.queryOnce(statement.sql, statement.columnHints, sink);
}

} // namespace ws::labdb
