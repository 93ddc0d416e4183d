#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace ws::balance {

// The control socket of a running balance-sim: one command line out, one answer line back ("ok",
// a status, or "error: ..."), in the order sent. Connected on first use, and again after the
// simulator has gone.
class SimulatorLink : public QObject {
    Q_OBJECT
public:
    // What became of a command.
    struct Reply {
        enum class Kind {
            Answered,    // text: the simulator's answer line
            Unreachable, // text: why no connection could be made
            Ended,       // the simulator closed its socket before answering
            NoAnswer,    // no answer within the link's answer time
        };
        Kind kind;
        QString text;
    };
    using Answer = std::function<void(const Reply& reply)>;

    // answerTimeoutMs: how long a command waits for its answer; 0 waits while the socket is open.
    explicit SimulatorLink(const QString& socketPath, int answerTimeoutMs = 0, QObject* parent = nullptr);
    ~SimulatorLink() override;

    const QString& socketPath() const { return path; }
    void send(const QString& command, Answer answer);

signals:
    // The connection is gone: the simulator closed it, or it was dropped here after an answer that
    // did not come. The commands waiting for an answer were told first.
    void ended();

private:
    void readAnswers();
    void answerAll(Reply::Kind kind);

    QString path;
    int answerTimeoutMs;
    QLocalSocket socket;
    QTimer answerTimer;
    QByteArray received;
    QList<Answer> pending;
};

} // namespace ws::balance
