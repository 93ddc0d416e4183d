#pragma once

#include "tds/LoginGuard.h"
#include "tds/ServerLimits.h"

#include <QTcpServer>

#include <atomic>
#include <memory>

namespace ws::tds {

struct ServerState;

// The embedded laboratory database served over TDS, so that a station reaches it through its
// ODBC driver as it reaches the laboratory's server. Each client gets its own thread and its
// own handle on the file, which is shared as between station processes. An address that keeps
// failing to log in, or that has its share of connections, is refused at once; clients beyond
// the places for them are told so at their login and turned away (beyond a few such at once,
// without a word), so that a flood of connections cannot take the machine or the stations'
// places.
class TdsServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int MAX_TURNED_AWAY = 16;

    // log: where failed logins, refused connections and idle transactions rolled back are noted.
    TdsServer(QString databasePath, const ServerLimits& limits, LoginGuard::Log log, QObject* parent = nullptr);
    ~TdsServer() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void startSession(qintptr descriptor, const QString& address, bool turnAway);

    QString databasePath;
    // Shared with the sessions' threads, which may end after the server.
    std::shared_ptr<ServerState> state;
    std::shared_ptr<std::atomic<int>> turningAway = std::make_shared<std::atomic<int>>(0);
};

} // namespace ws::tds
