#pragma once

#include <QTcpServer>

namespace ws::tds {

// The embedded laboratory database served over TDS, so that a station reaches it through its
// ODBC driver as it reaches the laboratory's server. Each client gets its own thread and its
// own handle on the file, which is shared as between station processes.
class TdsServer : public QTcpServer {
    Q_OBJECT
public:
    explicit TdsServer(QString databasePath, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QString databasePath;
};

} // namespace ws::tds
