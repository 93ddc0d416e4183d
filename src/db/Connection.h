#pragma once

#include "db/Cursor.h"
#include "db/DbError.h"

#include <memory>

namespace ws::db {

// One connection to the laboratory database: opened, used for exactly one command, let go.
class Connection {
public:
    virtual ~Connection() = default;

    // Opens with the connect string and the two time-outs in seconds. On failure the reason is
    // in errors() and false is returned.
    virtual bool open(const QString& connectString, int commandTimeoutSeconds,
                      int connectionTimeoutSeconds) = 0;

    // Runs one command text. nullptr means the command raised an error (its entries are in
    // errors()); otherwise the rows (possibly none), with any warnings left in errors().
    virtual std::unique_ptr<Cursor> execute(const QString& sql) = 0;

    // The error list of the last open or command.
    virtual DbErrorList errors() const = 0;

    // Asks a command running on another thread to stop (the operator stopped waiting for it).
    // It may end sooner, with an error; a connection that cannot stop one lets it run its course.
    virtual void cancel() {}

    // The rows the last command inserted, updated or deleted; -1 when the database did not say
    // (a query, a procedure, or a driver that keeps the count to itself).
    virtual qint64 rowsChanged() const { return -1; }
};

// Makes connections; the connect string decides the backend (ODBC or the embedded database).
class ConnectionFactory {
public:
    virtual ~ConnectionFactory() = default;
    virtual std::unique_ptr<Connection> create(const QString& connectString) = 0;
};

} // namespace ws::db
