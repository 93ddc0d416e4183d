/*
 * Wraps raw ODBC handles in shared ownership. allocate asks the driver manager for a handle under
 * an optional parent and returns a shared OdbcHandle that holds that parent, so a parent is freed
 * only after its children. The destructor rolls back and disconnects connection handles before
 * freeing any handle. diagnostics reads the handle's diagnostic records into a DbErrorList,
 * turning the time-out state into DB_TIMEOUT_ERROR through errorNumber.
 */
#include "db/OdbcHandle.h"

#include "db/OdbcText.h"

#include <sqlext.h>

#include <vector>

namespace ws::db {

std::shared_ptr<OdbcHandle> OdbcHandle::allocate(SQLSMALLINT type, std::shared_ptr<OdbcHandle> parent)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    // An environment handle has no parent, so the null handle is passed for it.
    const SQLRETURN rc = SQLAllocHandle(type, parent ? parent->get() : SQL_NULL_HANDLE, &handle);
    if (!SQL_SUCCEEDED(rc))
        return nullptr;
    return std::make_shared<OdbcHandle>(type, handle, std::move(parent));
}

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE handle, std::shared_ptr<OdbcHandle> parent)
    : type(type)
    , handle(handle)
    , parent(std::move(parent))
{
}

OdbcHandle::~OdbcHandle()
{
    // Work left unfinished is rolled back, or the disconnect would refuse and the handle leak.
    // A connection that never connected just answers "not open" here.
    if (type == SQL_HANDLE_DBC) {
        SQLEndTran(SQL_HANDLE_DBC, handle, SQL_ROLLBACK);
        SQLDisconnect(handle);
    }
    SQLFreeHandle(type, handle);
}

DbErrorList OdbcHandle::diagnostics() const
{
    DbErrorList list;
    // Records are numbered from 1, and the loop ends at the first record number the driver does
    // not answer successfully.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> message(512);
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, message.data(),
                                      SQLSMALLINT(message.size()), &length);
        // A truncated message comes back as SQL_SUCCESS_WITH_INFO with its full length in
        // characters. The buffer is grown to that length plus one for the terminator, and the same
        // record is read again. For example, a 700-character message gets a 701-element buffer.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(type, handle, record, state, &native, message.data(),
                                SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        // The state is read as its five characters, and the message is cut at the length the
        // driver reported.
        list.append(DbError{errorNumber(fromOdbc(state, 5), native), fromOdbc(message.data(), length)});
    }
    return list;
}

qint32 OdbcHandle::errorNumber(const QString& sqlState, qint32 native)
{
    return sqlState == QLatin1String("HYT00") ? DB_TIMEOUT_ERROR : native;
}

} // namespace ws::db
