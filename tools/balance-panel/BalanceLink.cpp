/*
 * Sends newline-terminated UTF-8 commands to the balance simulator over a local socket and hands
 * each reply line to the callback queued with its command, first in first out. send() connects on
 * demand, waits up to two seconds, and answers the callback itself with an error line when no
 * connection comes. When the socket disconnects, every waiting callback gets the reason and lost()
 * is emitted.
 */
#include "BalanceLink.h"

namespace ws::balancepanel {

namespace {

constexpr int connectWaitMs = 2000;

} // namespace

BalanceLink::BalanceLink(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , path(socketPath)
{
    connect(&socket, &QLocalSocket::readyRead, this, &BalanceLink::readAnswers);
    connect(&socket, &QLocalSocket::disconnected, this, [this] {
        dropPending(QStringLiteral("error: the balance simulator has ended"));
        emit lost(QStringLiteral("The balance simulator at %1 has ended.").arg(path));
    });
}

// The socket says it is disconnected as it goes; nobody waits for answers by then.
BalanceLink::~BalanceLink()
{
    socket.disconnect(this);
}

bool BalanceLink::isConnected() const
{
    return socket.state() == QLocalSocket::ConnectedState;
}

void BalanceLink::connectNow()
{
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectWaitMs))
        emit lost(QStringLiteral("No balance simulator answers at %1: %2").arg(path, socket.errorString()));
}

void BalanceLink::send(const QString& command, Answer answer)
{
    if (!isConnected())
        connectNow();
    if (!isConnected()) {
        if (answer)
            answer(QStringLiteral("error: no balance simulator at %1").arg(path));
        return;
    }
    // The callback is queued before the command is written, so the queue order always matches the
    // order of commands on the wire.
    pending.append(std::move(answer));
    socket.write(command.toUtf8() + '\n');
    socket.flush();
}

void BalanceLink::readAnswers()
{
    received += socket.readAll();
    qsizetype end;
    while ((end = received.indexOf('\n')) >= 0) {
        const QString reply = QString::fromUtf8(received.left(end));
        received.remove(0, end + 1);
        // A line with no callback waiting is read and thrown away.
        if (pending.isEmpty())
            continue;
        const Answer answer = pending.takeFirst();
        if (answer)
            answer(reply);
    }
}

void BalanceLink::dropPending(const QString& reason)
{
    // The queue is swapped out before any callback runs, so a callback that calls send() appends
    // to a fresh queue rather than to the list being walked.
    const QList<Answer> waiting = std::exchange(pending, {});
    received.clear();
    for (const Answer& answer : waiting) {
        if (answer)
            answer(reason);
    }
}

} // namespace ws::balancepanel
