#include "balance/SimulatorLink.h"

#include <utility>

namespace ws::balance {

namespace {

constexpr int connectWaitMs = 2000;

} // namespace

SimulatorLink::SimulatorLink(const QString& socketPath, int answerTimeoutMs, QObject* parent)
    : QObject(parent)
    , path(socketPath)
    , answerTimeoutMs(answerTimeoutMs)
{
    answerTimer.setSingleShot(true);
    // A late answer would be taken for the next command's: the connection goes with the wait.
    connect(&answerTimer, &QTimer::timeout, this, [this] {
        answerAll(Reply::Kind::NoAnswer);
        socket.abort();
    });
    connect(&socket, &QLocalSocket::readyRead, this, &SimulatorLink::readAnswers);
    connect(&socket, &QLocalSocket::disconnected, this, [this] {
        answerAll(Reply::Kind::Ended);
        emit ended();
    });
}

// The socket says it is disconnected as it goes; nobody waits for answers by then.
SimulatorLink::~SimulatorLink()
{
    socket.disconnect(this);
}

void SimulatorLink::send(const QString& command, Answer answer)
{
    if (socket.state() != QLocalSocket::ConnectedState) {
        // A local connection is made at once or not at all, so waiting for it costs nothing.
        socket.connectToServer(path);
        if (!socket.waitForConnected(connectWaitMs)) {
            answer({Reply::Kind::Unreachable, socket.errorString()});
            return;
        }
    }
    pending.append(std::move(answer));
    if (answerTimeoutMs > 0 && !answerTimer.isActive())
        answerTimer.start(answerTimeoutMs);
    socket.write(command.toUtf8() + '\n');
    socket.flush();
}

void SimulatorLink::readAnswers()
{
    received += socket.readAll();
    qsizetype end;
    while ((end = received.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(received.left(end));
        received.remove(0, end + 1);
        if (pending.isEmpty())
            continue;
        answerTimer.stop();
        const Answer answer = pending.takeFirst();
        if (!pending.isEmpty() && answerTimeoutMs > 0)
            answerTimer.start(answerTimeoutMs);
        answer({Reply::Kind::Answered, line});
    }
}

void SimulatorLink::answerAll(Reply::Kind kind)
{
    answerTimer.stop();
    received.clear();
    const QList<Answer> waiting = std::exchange(pending, {});
    for (const Answer& answer : waiting)
        answer({kind, QString()});
}

} // namespace ws::balance
