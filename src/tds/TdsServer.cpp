#include "tds/TdsServer.h"

#include "platform/SystemClock.h"
#include "tds/LoginCache.h"
#include "tds/TdsSession.h"

#include <QScopeGuard>
#include <QTcpSocket>
#include <QThread>

namespace ws::tds {

TdsServer::TdsServer(QString databasePath, const ServerLimits& limits, LoginGuard::Log log, QObject* parent)
    : QTcpServer(parent)
    , databasePath(std::move(databasePath))
    , limits(limits)
    , logins(std::make_shared<LoginCache>())
    , guard(std::make_shared<LoginGuard>(std::move(log), std::make_shared<platform::SystemClock>()))
{
}

void TdsServer::incomingConnection(qintptr descriptor)
{
    if (clients->fetch_add(1) < limits.maxConnections) {
        startSession(descriptor, clients, false);
        return;
    }
    clients->fetch_sub(1);
    if (turningAway->fetch_add(1) < MAX_TURNED_AWAY) {
        startSession(descriptor, turningAway, true);
        return;
    }
    turningAway->fetch_sub(1);
    QTcpSocket refused;
    refused.setSocketDescriptor(descriptor);
    refused.abort();
}

void TdsServer::startSession(qintptr descriptor, std::shared_ptr<std::atomic<int>> count, bool turnAway)
{
    QThread* thread = QThread::create([descriptor, count, turnAway, path = databasePath, limits = limits,
                                       logins = logins, guard = guard] {
        const auto leave = qScopeGuard([&count] { count->fetch_sub(1); });
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(descriptor))
            return;
        // Answers are small and each waits for the next statement: send them at once.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        TdsSession session(socket, path, limits, *logins, *guard);
        if (turnAway)
            session.turnAway();
        else
            session.run();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace ws::tds
