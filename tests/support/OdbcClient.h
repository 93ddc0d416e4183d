#pragma once

#include <QString>

#include <sql.h>
#include <sqlext.h>

namespace ws::support {

// A client of the ODBC interface itself, for what the station's connections do not do: a
// transaction with autocommit off, or a statement whose rows are never fetched.
class OdbcClient {
public:
    explicit OdbcClient(const QString& connectString);
    ~OdbcClient();
    OdbcClient(const OdbcClient&) = delete;
    OdbcClient& operator=(const OdbcClient&) = delete;

    bool isConnected() const { return connected; }
    // Runs a statement; its rows, if any, wait unfetched until the next statement or the end.
    // False when it failed.
    bool execute(const QString& sql);
    bool setAutocommit(bool on);
    // Commits (SQL_COMMIT) or rolls back (SQL_ROLLBACK) the connection's transaction.
    bool endTransaction(SQLSMALLINT how);

private:
    void dropStatement();

    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    bool connected = false;
};

} // namespace ws::support
