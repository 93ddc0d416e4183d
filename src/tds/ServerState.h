#pragma once

#include "tds/ConnectionPlaces.h"
#include "tds/LoginCache.h"
#include "tds/LoginGuard.h"
#include "tds/MemoryBudget.h"
#include "tds/ServerLimits.h"

namespace ws::tds {

// What the sessions of one server share, each on its own thread: the limits, the server's log,
// the logins already checked, the failed logins and refusals, the connection places and the
// memory budget. The sessions hold it too, since they may end after the server.
struct ServerState {
    ServerState(const ServerLimits& limits, LoginGuard::Log log);

    const ServerLimits limits;
    const LoginGuard::Log log;
    LoginCache logins;
    LoginGuard guard;
    ConnectionPlaces places;
    MemoryBudget budget;
};

} // namespace ws::tds
