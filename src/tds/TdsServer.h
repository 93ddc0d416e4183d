#pragma once

#include <QTcpServer>

#include <atomic>
#include <memory>

namespace ws::tds {

class LoginCache;

// The embedded laboratory database served over TDS, so that a station reaches it through its
// ODBC driver as it reaches the laboratory's server. Each client gets its own thread and its
// own handle on the file, which is shared as between station processes. Clients beyond
// MAX_CLIENTS at once are turned away, so that a flood of connections cannot take the machine.
class TdsServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr int MAX_CLIENTS = 64;

    explicit TdsServer(QString databasePath, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QString databasePath;
    // Shared with the sessions' threads, which may end after the server.
    std::shared_ptr<std::atomic<int>> clients = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<LoginCache> logins;
};

} // namespace ws::tds
