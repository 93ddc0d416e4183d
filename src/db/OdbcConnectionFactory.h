#pragma once

#include "db/Connection.h"
#include "db/OdbcHandle.h"

namespace ws::db {

// Makes ODBC connections that share one ODBC 3 environment.
class OdbcConnectionFactory : public ConnectionFactory {
public:
    OdbcConnectionFactory();
    std::unique_ptr<Connection> create(const QString& connectString) override;

private:
    std::shared_ptr<OdbcHandle> environment;
};

} // namespace ws::db
