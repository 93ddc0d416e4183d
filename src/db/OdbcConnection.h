#pragma once

#include "db/Connection.h"
#include "db/OdbcHandle.h"

#include <mutex>

namespace ws::db {

// A connection through the ODBC driver manager, opened with a DSN-less or DSN connect string.
// The error list holds the diagnostic records of the last open or command.
class OdbcConnection : public Connection {
public:
    // The environment is shared by every connection of one factory; nullptr if it could not be made.
    explicit OdbcConnection(std::shared_ptr<OdbcHandle> environment);

    bool open(const QString& connectString, int commandTimeoutSeconds,
              int connectionTimeoutSeconds) override;
    std::unique_ptr<Cursor> execute(const QString& sql) override;
    // SQLCancel on the running statement, which ODBC allows from another thread.
    void cancel() override;
    DbErrorList errors() const override { return lastErrors; }
    qint64 rowsChanged() const override { return changed; }

private:
    void collect(const OdbcHandle& handle);
    // The statement that cancel() stops from now on (nullptr: none); false when a cancel came first.
    bool setRunning(std::shared_ptr<OdbcHandle> statement);

    std::shared_ptr<OdbcHandle> environment;
    std::shared_ptr<OdbcHandle> connection;
    SQLULEN commandTimeout = 0;
    DbErrorList lastErrors;
    qint64 changed = -1;
    std::mutex runningLock;
    std::shared_ptr<OdbcHandle> running;
    bool cancelled = false;
};

} // namespace ws::db
