#pragma once

#include "db/Connection.h"
#include "platform/Clock.h"

#include <memory>

namespace ws::labdb {

class LabDatabasePool;

// The station's connection factory: "Embedded=<path>" connect strings reach the embedded
// laboratory database; every other string goes to the factory given (the ODBC one).
class StationConnectionFactory : public db::ConnectionFactory {
public:
    explicit StationConnectionFactory(db::ConnectionFactory* other = nullptr);
    ~StationConnectionFactory() override;

    std::unique_ptr<db::Connection> create(const QString& connectString) override;

    // The embedded database's "now" (getdate(), the day of the verification); tests set it to
    // cross a day boundary. Null restores the system clock.
    void setClock(std::shared_ptr<const platform::Clock> clock);

private:
    db::ConnectionFactory* other;
    std::shared_ptr<LabDatabasePool> pool;
};

} // namespace ws::labdb
