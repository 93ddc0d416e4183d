#include "tds/TdsServer.h"

#include "tds/LoginCache.h"
#include "tds/TdsSession.h"

#include <QScopeGuard>
#include <QTcpSocket>
#include <QThread>

namespace ws::tds {

TdsServer::TdsServer(QString databasePath, QObject* parent)
    : QTcpServer(parent)
    , databasePath(std::move(databasePath))
    , logins(std::make_shared<LoginCache>())
{
}

void TdsServer::incomingConnection(qintptr descriptor)
{
    if (clients->fetch_add(1) >= MAX_CLIENTS) {
        clients->fetch_sub(1);
        QTcpSocket refused;
        refused.setSocketDescriptor(descriptor);
        refused.abort();
        return;
    }
    QThread* thread = QThread::create([descriptor, path = databasePath, count = clients, logins = logins] {
        const auto leave = qScopeGuard([&count] { count->fetch_sub(1); });
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(descriptor))
            return;
        // Answers are small and each waits for the next statement: send them at once.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        TdsSession(socket, path, *logins).run();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace ws::tds
