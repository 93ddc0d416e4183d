#include "db/OdbcConnection.h"

#include "db/BufferedCursor.h"
#include "db/OdbcResultReader.h"
#include "db/OdbcText.h"

#include <sqlext.h>

namespace ws::db {

namespace {

const DbError NotOpen{0, QStringLiteral("The database connection is not open.")};
const DbError Cancelled{0, QStringLiteral("The command was cancelled before it was sent.")};

// The rows an executed statement changed; -1 when the driver does not say.
qint64 rowCount(const OdbcHandle& statement, SQLRETURN executed)
{
    SQLLEN count = -1;
    if (SQL_SUCCEEDED(SQLRowCount(statement.get(), &count)))
        return count;
    // An update or delete that met no row may answer "no data" and nothing more.
    return executed == SQL_NO_DATA ? 0 : -1;
}

} // namespace

OdbcConnection::OdbcConnection(std::shared_ptr<OdbcHandle> environment)
    : environment(std::move(environment))
{
}

bool OdbcConnection::open(const QString& connectString, int commandTimeoutSeconds,
                          int connectionTimeoutSeconds)
{
    lastErrors.clear();
    connection.reset();
    if (!environment) {
        lastErrors.append(DbError{0, QStringLiteral("The ODBC driver manager could not be started.")});
        return false;
    }
    auto handle = OdbcHandle::allocate(SQL_HANDLE_DBC, environment);
    if (!handle) {
        lastErrors = environment->diagnostics();
        return false;
    }
    commandTimeout = SQLULEN(commandTimeoutSeconds);
    // Without a login time-out a silent server would hold the connect for ever.
    SQLSetConnectAttrW(handle->get(), SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(connectionTimeoutSeconds)), 0);
    const SQLRETURN rc = SQLDriverConnectW(handle->get(), nullptr, const_cast<SQLWCHAR*>(toOdbc(connectString)),
                                           SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    collect(*handle);
    if (!SQL_SUCCEEDED(rc))
        return false;
    connection = std::move(handle);
    return true;
}

std::unique_ptr<Cursor> OdbcConnection::execute(const QString& sql)
{
    lastErrors.clear();
    changed = -1;
    if (!connection) {
        lastErrors.append(NotOpen);
        return nullptr;
    }
    auto statement = OdbcHandle::allocate(SQL_HANDLE_STMT, connection);
    if (!statement) {
        collect(*connection);
        return nullptr;
    }
    SQLSetStmtAttrW(statement->get(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(commandTimeout), 0);
    if (!setRunning(statement)) {
        lastErrors.append(Cancelled);
        return nullptr;
    }
    const SQLRETURN rc = SQLExecDirectW(statement->get(), const_cast<SQLWCHAR*>(toOdbc(sql)), SQL_NTS);
    collect(*statement);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        setRunning(nullptr);
        // Only a failed call looks at the connection: after a success its records would be
        // the login's messages, not this command's.
        collect(*connection);
        return nullptr;
    }
    // The count belongs to the first result; it is asked before the reader moves past it.
    changed = rowCount(*statement, rc);
    // The whole answer is read before anyone sees a row: an error or a time-out in a later row
    // or a later result makes the command fail, never a shorter result.
    OdbcResultReader reader(*statement);
    const bool read = reader.readAll(rc, lastErrors);
    setRunning(nullptr);
    if (!read)
        return nullptr;
    return std::make_unique<BufferedCursor>(reader.columns(), reader.takeRows());
}

bool OdbcConnection::setRunning(std::shared_ptr<OdbcHandle> statement)
{
    const std::lock_guard<std::mutex> guard(runningLock);
    running = std::move(statement);
    return !cancelled;
}

void OdbcConnection::cancel()
{
    const std::lock_guard<std::mutex> guard(runningLock);
    cancelled = true;
    if (running)
        SQLCancel(running->get());
}

void OdbcConnection::collect(const OdbcHandle& handle)
{
    lastErrors += handle.diagnostics();
}

} // namespace ws::db
