#pragma once

#include "tds/LoginGuard.h"
#include "tds/ServerLimits.h"

#include <QTcpServer>

#include <atomic>
#include <memory>

namespace ws::tds {

class LoginCache;

// The embedded laboratory database served over TDS, so that a station reaches it through its
// ODBC driver as it reaches the laboratory's server. Each client gets its own thread and its
// own handle on the file, which is shared as between station processes. Clients beyond the
// limit at once are told so at their login and turned away (beyond a few such at once, without
// a word), so that a flood of connections cannot take the machine.
class TdsServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int MAX_TURNED_AWAY = 16;

    // log: where failed logins are noted.
    TdsServer(QString databasePath, const ServerLimits& limits, LoginGuard::Log log, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void startSession(qintptr descriptor, std::shared_ptr<std::atomic<int>> count, bool turnAway);

    QString databasePath;
    ServerLimits limits;
    // Shared with the sessions' threads, which may end after the server.
    std::shared_ptr<std::atomic<int>> clients = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> turningAway = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<LoginCache> logins;
    std::shared_ptr<LoginGuard> guard;
};

} // namespace ws::tds
