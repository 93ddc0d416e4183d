#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;
class QTimer;

namespace ws::script {

// The control socket of a balance-sim: a command line goes out, one answer line comes back ("ok",
// a status, or "error: ..."). Connected on first use.
class ScriptBalanceLink : public QObject {
public:
    static constexpr int AnswerTimeoutMs = 5000;

    // Called once per command with what went wrong, or an empty text when the command was taken.
    using Done = std::function<void(const QString& problem)>;

    explicit ScriptBalanceLink(const QString& socketPath, QObject* parent = nullptr);

    void send(const QString& command, Done done);

private:
    void readAnswer();
    void finish(const QString& problem);

    QString path;
    QLocalSocket* socket;
    QTimer* timeout;
    QByteArray received;
    Done pending;
};

} // namespace ws::script
