#pragma once

#include <QTcpServer>

namespace ws::overview {

// The page's listening socket: each connection sends what is written at once. The HTTP server
// writes an answer's head and body apart, and with the sender waiting for the first part's
// acknowledgement (which a browser delays) a page would take some 40 ms more.
class PromptListener : public QTcpServer {
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr socketDescriptor) override;
};

} // namespace ws::overview
