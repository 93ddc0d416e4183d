#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace ws::balancesim {

// The control socket: a Unix domain socket that takes one command per line from any number of
// clients and writes back one answer line per command. Only the owner may connect. The socket
// file is removed when the server closes.
class ControlServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QString(const QString& line)>;

    ControlServer(Handler handler, QObject* parent = nullptr);
    ~ControlServer() override;

    bool listen(const QString& path, QString* error);
    void close();

private:
    void accept();
    void serve(QLocalSocket* client);
    static bool clearStaleSocket(const QString& path, QString* error);

    Handler handler;
    QLocalServer* server;
};

} // namespace ws::balancesim
