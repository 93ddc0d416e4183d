#include "tds/TdsServer.h"

#include "tds/TdsSession.h"

#include <QTcpSocket>
#include <QThread>

namespace ws::tds {

TdsServer::TdsServer(QString databasePath, QObject* parent)
    : QTcpServer(parent)
    , databasePath(std::move(databasePath))
{
}

void TdsServer::incomingConnection(qintptr descriptor)
{
    QThread* thread = QThread::create([descriptor, path = databasePath] {
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(descriptor))
            return;
        // Answers are small and each waits for the next statement: send them at once.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        TdsSession(socket, path).run();
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace ws::tds
