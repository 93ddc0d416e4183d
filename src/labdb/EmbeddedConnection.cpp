#include "labdb/EmbeddedConnection.h"

#include "labdb/LabDatabase.h"
#include "labdb/LabDatabasePool.h"
#include "labdb/SqlError.h"
#include "db/BufferedCursor.h"

namespace ws::labdb {

namespace {

// The server's number for a database that cannot be opened.
constexpr int CANNOT_OPEN_DATABASE = 4060;

} // namespace

EmbeddedConnection::EmbeddedConnection(std::shared_ptr<LabDatabasePool> pool)
    : pool(std::move(pool))
{
}

std::optional<QString> EmbeddedConnection::embeddedPath(const QString& connectString)
{
    const QStringList items = connectString.split(u';');
    for (const QString& item : items) {
        const qsizetype equals = item.indexOf(u'=');
        if (equals < 0)
            continue;
        if (item.left(equals).trimmed().compare(QLatin1String("Embedded"), Qt::CaseInsensitive) == 0)
            return item.mid(equals + 1).trimmed();
    }
    return {};
}

bool EmbeddedConnection::open(const QString& connectString, int commandTimeoutSeconds, int)
{
    lastErrors.clear();
    database.reset();
    const QString path = embeddedPath(connectString).value_or(QString());
    if (path.isEmpty()) {
        lastErrors.append(db::DbError{CANNOT_OPEN_DATABASE,
                                      QStringLiteral("The connect string names no embedded database file.")});
        return false;
    }
    QString reason;
    std::shared_ptr<LabDatabase> opened = pool->acquire(path, &reason);
    if (!opened) {
        lastErrors.append(db::DbError{CANNOT_OPEN_DATABASE, reason});
        return false;
    }
    if (const std::optional<db::DbError> refused = opened->openFault()) {
        lastErrors.append(*refused);
        return false;
    }
    // Waiting for another station's write ends with the command time-out, as on the server.
    opened->setBusyTimeout(std::max(1, commandTimeoutSeconds) * 1000);
    database = std::move(opened);
    return true;
}

std::unique_ptr<db::Cursor> EmbeddedConnection::execute(const QString& sql)
{
    lastErrors.clear();
    changed = -1;
    if (!database) {
        lastErrors.append(db::DbError{CANNOT_OPEN_DATABASE, QStringLiteral("The connection is not open.")});
        return nullptr;
    }
    // A batch is read as a client reads the server's answer: the first rows, every statement's
    // errors, and a failure when any statement failed.
    QList<ExecutionResult> results = database->executeBatch(sql);
    ResultTable* rows = nullptr;
    bool raised = false;
    for (ExecutionResult& result : results) {
        // A wait for another station's write lasts the command's time-out here: at a site the
        // driver's time-out would have ended it, and that is what the station is told.
        const LabFault timeout = LabFault::withDefaults(LabFault::Timeout);
        for (const db::DbError& error : std::as_const(result.errors))
            lastErrors.append(error.number == LOCK_TIMEOUT ? db::DbError{timeout.number, timeout.message} : error);
        raised = raised || result.raised;
        if (!rows && !result.table.columns.isEmpty())
            rows = &result.table;
    }
    if (raised)
        return nullptr;
    changed = results.first().table.rowsChanged;
    if (!rows)
        return std::make_unique<db::BufferedCursor>(QStringList(), QList<QVariantList>());
    return std::make_unique<db::BufferedCursor>(std::move(rows->columns), std::move(rows->rows));
}

db::DbErrorList EmbeddedConnection::errors() const
{
    return lastErrors;
}

} // namespace ws::labdb
