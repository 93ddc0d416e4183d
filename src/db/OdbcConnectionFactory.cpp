/*
 * Makes every connection on one ODBC environment, allocated once here and set to ODBC 3. The
 * connect string is not used when creating the connection.
 */
#include "db/OdbcConnectionFactory.h"

#include "db/OdbcConnection.h"

#include <sqlext.h>

namespace ws::db {

OdbcConnectionFactory::OdbcConnectionFactory()
    : environment(OdbcHandle::allocate(SQL_HANDLE_ENV, nullptr))
{
    // If allocation failed the environment is null, and each connection reports that when opened.
    if (environment)
        SQLSetEnvAttr(environment->get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
}

std::unique_ptr<Connection> OdbcConnectionFactory::create(const QString&)
{
    return std::make_unique<OdbcConnection>(environment);
}

} // namespace ws::db
