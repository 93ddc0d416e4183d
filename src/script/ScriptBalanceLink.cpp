/*
 * Sends one command line to a balance simulator over a local socket and reports the outcome
 * through a callback. send connects when needed, then stores the callback in pending, clears the
 * buffer and starts the answer timer before writing. The answer, the timer and a disconnect all
 * end in finish, which takes pending, so only the first of them calls it.
 */
#include "script/ScriptBalanceLink.h"

#include "script/ScriptControlFinder.h"

#include <QLocalSocket>
#include <QTimer>

#include <utility>

namespace ws::script {

namespace {

constexpr int connectTimeoutMs = 2000;

} // namespace

ScriptBalanceLink::ScriptBalanceLink(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , path(socketPath)
    , socket(new QLocalSocket(this))
    , timeout(new QTimer(this))
{
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this] {
        finish(QStringLiteral("no answer from the balance simulator within %1 ms").arg(AnswerTimeoutMs));
    });
    connect(socket, &QLocalSocket::readyRead, this, &ScriptBalanceLink::readAnswer);
    connect(socket, &QLocalSocket::disconnected, this, [this] {
        finish(QStringLiteral("the balance simulator closed its control socket without answering"));
    });
}

void ScriptBalanceLink::send(const QString& command, Done done)
{
    if (path.isEmpty()) {
        done(QStringLiteral("no balance control socket was given (--balance-control SOCKET)"));
        return;
    }
    if (socket->state() != QLocalSocket::ConnectedState) {
        // A local connection is made at once or not at all, so waiting for it costs nothing.
        socket->connectToServer(path);
        // waitForConnected holds the event loop for up to connectTimeoutMs; on failure, pending is
        // left as it was.
        if (!socket->waitForConnected(connectTimeoutMs)) {
            done(QStringLiteral("cannot reach the balance simulator at %1: %2").arg(path, socket->errorString()));
            return;
        }
    }
    pending = std::move(done);
    received.clear();
    timeout->start(AnswerTimeoutMs);
    socket->write(command.toUtf8() + '\n');
    socket->flush();
}

void ScriptBalanceLink::readAnswer()
{
    received += socket->readAll();
    const qsizetype end = received.indexOf('\n');
    // A partial line waits for the next readyRead; bytes after the first newline are dropped when
    // the next send clears the buffer.
    if (end < 0)
        return;
    const QString answer = QString::fromUtf8(received.left(end));
    if (answer.startsWith(QLatin1String("error:")))
        finish(QStringLiteral("the balance simulator answered %1").arg(ScriptControlFinder::quoted(answer)));
    else
        finish(QString());
}

// Only the first outcome of a command counts (an answer may be followed by the socket closing).
void ScriptBalanceLink::finish(const QString& problem)
{
    // Outcomes with no command pending end here, such as the socket closing after an answer.
    if (!pending)
        return;
    timeout->stop();
    const Done done = std::exchange(pending, nullptr);
    done(problem);
}

} // namespace ws::script
