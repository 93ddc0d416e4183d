/*
 * Builds the state the sessions share; their budget is half the configured memory, so 256 MB gives
 * 134217728 bytes.
 */
#include "tds/ServerState.h"

#include "platform/SystemClock.h"

namespace ws::tds {

ServerState::ServerState(const ServerLimits& limits, LoginGuard::Log log)
    : limits(limits)
    , log(log)
    , guard(log, std::make_shared<platform::SystemClock>())
    , places(limits.maxConnections, limits.maxConnectionsPerAddress)
    , budget(qint64(limits.memoryBudgetMb) * 1024 * 1024 / 2)
{
}

} // namespace ws::tds
