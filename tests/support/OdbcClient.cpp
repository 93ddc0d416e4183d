/*
 * Wraps raw ODBC handles for tests. The constructor allocates the environment and connection
 * handles and connects; execute() keeps one statement handle at a time; the destructor frees them
 * in the reverse order.
 */
#include "support/OdbcClient.h"

namespace ws::support {

OdbcClient::OdbcClient(const QString& connectString)
{
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QByteArray text = connectString.toUtf8();
    // A failed connect leaves the handles allocated; the destructor still frees them but skips the
    // disconnect.
    connected = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                               nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
}

OdbcClient::~OdbcClient()
{
    dropStatement();
    if (connected)
        SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

void OdbcClient::dropStatement()
{
    if (statement != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
    // Resetting the handle means a second call, from execute() or the destructor, frees nothing
    // twice.
    statement = SQL_NULL_HSTMT;
}

bool OdbcClient::execute(const QString& sql)
{
    // Freeing the previous statement also discards any rows it left unfetched.
    dropStatement();
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement);
    QByteArray text = sql.toUtf8();
    // No data: the statement ran and answered no rows.
    const SQLRETURN ran = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    return SQL_SUCCEEDED(ran) || ran == SQL_NO_DATA;
}

bool OdbcClient::setAutocommit(bool on)
{
    // With autocommit off, statements stay in one transaction until endTransaction ends it.
    return SQL_SUCCEEDED(SQLSetConnectAttr(
        dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0));
}

bool OdbcClient::endTransaction(SQLSMALLINT how)
{
    return SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, how));
}

} // namespace ws::support
