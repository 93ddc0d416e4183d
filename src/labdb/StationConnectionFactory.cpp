/*
 * Routes each connect string to a connection. Strings that EmbeddedConnection::embeddedPath
 * accepts get an EmbeddedConnection, and all of those share the factory's one LabDatabasePool.
 * Other strings go to the wrapped factory, or, when there is none, to a connection that cannot
 * open and reports why. setClock reaches every embedded connection through that shared pool.
 */
#include "labdb/StationConnectionFactory.h"

#include "labdb/EmbeddedConnection.h"
#include "labdb/LabDatabasePool.h"

namespace ws::labdb {

namespace {

// What a connect string for no available backend gets: an open that fails and says why.
class UnavailableConnection : public db::Connection {
public:
    bool open(const QString&, int, int) override { return false; }
    std::unique_ptr<db::Cursor> execute(const QString&) override { return nullptr; }
    db::DbErrorList errors() const override
    {
        return {db::DbError{4060, QStringLiteral("No database driver is available for this connect string.")}};
    }
};

} // namespace

StationConnectionFactory::StationConnectionFactory(db::ConnectionFactory* other)
    : other(other)
    , pool(std::make_shared<LabDatabasePool>())
{
}

StationConnectionFactory::~StationConnectionFactory() = default;

std::unique_ptr<db::Connection> StationConnectionFactory::create(const QString& connectString)
{
    // Embedded strings are checked first, so the other factory never sees them.
    if (EmbeddedConnection::embeddedPath(connectString))
        return std::make_unique<EmbeddedConnection>(pool);
    if (other)
        return other->create(connectString);
    return std::make_unique<UnavailableConnection>();
}

void StationConnectionFactory::setClock(std::shared_ptr<const platform::Clock> clock)
{
    pool->setClock(std::move(clock));
}

} // namespace ws::labdb
