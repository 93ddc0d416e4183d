/*
 * Accepts each connection as QTcpServer does but sets LowDelayOption, which turns off send
 * batching, before the socket is queued as pending.
 */
#include "overview/PromptListener.h"

#include <QTcpSocket>

namespace ws::overview {

void PromptListener::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    addPendingConnection(socket);
}

} // namespace ws::overview
