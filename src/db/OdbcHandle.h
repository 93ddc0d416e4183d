#pragma once

#include "db/DbError.h"

#include <sql.h>

#include <memory>

namespace ws::db {

// One ODBC handle (environment, connection or statement), freed when the last owner lets go.
// A child keeps its parent alive, so a statement can never outlive its connection.
class OdbcHandle {
public:
    // nullptr when the driver manager refuses; the reason is then in the parent's diagnostics.
    static std::shared_ptr<OdbcHandle> allocate(SQLSMALLINT type, std::shared_ptr<OdbcHandle> parent);

    OdbcHandle(SQLSMALLINT type, SQLHANDLE handle, std::shared_ptr<OdbcHandle> parent);
    ~OdbcHandle();
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;

    SQLHANDLE get() const { return handle; }

    // Every diagnostic record of the last call on this handle, in order, numbered by errorNumber.
    DbErrorList diagnostics() const;

    // The number an entry carries: DB_TIMEOUT_ERROR for an expired query time-out, otherwise
    // the driver's native number.
    static qint32 errorNumber(const QString& sqlState, qint32 native);

private:
    SQLSMALLINT type;
    SQLHANDLE handle;
    std::shared_ptr<OdbcHandle> parent;
};

} // namespace ws::db
