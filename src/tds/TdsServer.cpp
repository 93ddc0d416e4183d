/*
 * Accepts connections and gives each its own thread running a session. It first decides whether to
 * refuse a connection outright, serve it, or run it only to turn it away at login. Each session
 * thread holds copies of the shared state and of the turned-away counter, and returns its
 * connection place or its turn-away slot when its body ends.
 */
#include "tds/TdsServer.h"

#include "labdb/SqliteDb.h"
#include "tds/ServerState.h"
#include "tds/TdsSession.h"

#include <QHostAddress>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QThread>

#include <sys/socket.h>

namespace ws::tds {

namespace {

constexpr qint64 ReadBufferSize = 64 * 1024;

QString peerAddress(qintptr descriptor)
{
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    // An address that cannot be read becomes an empty string, which still goes through the refusal
    // and place checks.
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &size) != 0)
        return {};
    return QHostAddress(reinterpret_cast<const sockaddr*>(&peer)).toString();
}

void closeAtOnce(qintptr descriptor)
{
    QTcpSocket refused;
    refused.setSocketDescriptor(descriptor);
    // Wrapping the descriptor in a socket only to abort it drops the connection without sending
    // anything.
    refused.abort();
}

} // namespace

TdsServer::TdsServer(QString databasePath, const ServerLimits& limits, LoginGuard::Log log, QObject* parent)
    : QTcpServer(parent)
    , databasePath(std::move(databasePath))
    , state(std::make_shared<ServerState>(limits, std::move(log)))
{
    // The database engine's half of the memory budget; its caches give way from half of that on.
    const qint64 engine = qint64(limits.memoryBudgetMb) * 1024 * 1024 / 2;
    // With the default 256 MB, the engine's half is 128 MiB, passed as 64 MiB and 128 MiB.
    labdb::SqliteDb::limitMemory(engine / 2, engine);
}

TdsServer::~TdsServer() = default;

void TdsServer::incomingConnection(qintptr descriptor)
{
    const QString address = peerAddress(descriptor);
    // A refused address gets no session and no place; the refusal is logged again on each attempt.
    if (state->guard.isRefused(address)) {
        state->guard.refused(address, QStringLiteral("too many failed logins from it"));
        closeAtOnce(descriptor);
        return;
    }
    switch (state->places.take(address)) {
    case ConnectionPlaces::Taken:
        startSession(descriptor, address, false);
        return;
    case ConnectionPlaces::AddressFull:
        state->guard.refused(address, QStringLiteral("it has %1 connections open already")
                                          .arg(state->limits.maxConnectionsPerAddress));
        closeAtOnce(descriptor);
        return;
    case ConnectionPlaces::ServerFull:
        state->guard.refused(address, QStringLiteral("all %1 places are taken").arg(state->limits.maxConnections));
        break;
    case ConnectionPlaces::KeptForKnown:
        state->guard.refused(address, QStringLiteral("the last places are kept for addresses that have logged in"));
        break;
    }
    // fetch_add returns the count before this one, so at most 16 turn-away sessions run at once;
    // the 17th is undone and closed without a word.
    if (turningAway->fetch_add(1) < MAX_TURNED_AWAY) {
        startSession(descriptor, address, true);
        return;
    }
    turningAway->fetch_sub(1);
    closeAtOnce(descriptor);
}

void TdsServer::startSession(qintptr descriptor, const QString& address, bool turnAway)
{
    QThread* thread = QThread::create([descriptor, address, turnAway, path = databasePath, state = state,
                                       turningAway = turningAway] {
        // Runs whenever the thread's body is left, so the place or slot is returned even when the
        // descriptor cannot be adopted.
        const auto leave = qScopeGuard([&] {
            if (turnAway)
                turningAway->fetch_sub(1);
            else
                state->places.giveBack(address);
        });
        QTcpSocket socket;
        if (!socket.setSocketDescriptor(descriptor))
            return;
        // Answers are small and each waits for the next statement: send them at once.
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // What the client sends waits in the system's buffers until it is read, not in the
        // server's memory outside the budget.
        socket.setReadBufferSize(ReadBufferSize);
        TdsSession session(socket, address, path, *state);
        if (turnAway)
            session.turnAway();
        else
            session.run();
    });
    // The thread object deletes itself after its body ends.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace ws::tds
