#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

#include <optional>

namespace ws::support {

// A client that speaks TDS by hand, for what no driver lets a test do: logging in from a chosen
// local address, leaving a batch unfinished, sending an attention at a chosen moment.
class RawTdsClient {
public:
    // Connects to the loopback port from localAddress (any 127.x.y.z; empty: the system's choice).
    RawTdsClient(int port, const QString& localAddress = QString());

    bool isConnected() const { return socket.state() == QAbstractSocket::ConnectedState; }
    // Sends a login record without waiting for its answer.
    void sendLogin(const QString& user, const QString& password);
    // Sends a login record; true when the server let the client in.
    bool logIn(const QString& user, const QString& password, int timeoutMs = 10000);
    void sendBatch(const QString& sql);
    // Sends `bytes` of a batch in packets that each say more is to follow, and never its end.
    void sendUnfinishedBatch(qsizetype bytes);
    void sendAttention();
    // The next whole message of the server's answer; nothing when none came in time.
    std::optional<QByteArray> readMessage(int timeoutMs);
    // Reads messages until one ends with a DONE that acknowledges an attention.
    bool readUntilAttentionAcknowledged(int timeoutMs);
    // Whether the server closed the connection within the time (anything it sends is read and dropped).
    bool closedWithin(int timeoutMs);
    // The number of the first error a message carries, or 0.
    static qint32 firstError(const QByteArray& message);

private:
    void send(quint8 type, const QByteArray& payload);

    QTcpSocket socket;
};

} // namespace ws::support
