#pragma once

#include <QByteArray>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include <functional>

namespace ws::balancepanel {

// The control socket of a running balance-sim: one command line out, one answer line back, in
// order. While the simulator cannot be reached, commands are answered with the reason.
class BalanceLink : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const QString& reply)>;

    explicit BalanceLink(const QString& socketPath, QObject* parent = nullptr);
    ~BalanceLink() override;

    void send(const QString& command, Answer answer = {});
    bool isConnected() const;

signals:
    // The simulator went away (or could not be reached); the text says why.
    void lost(const QString& reason);

private:
    void connectNow();
    void readAnswers();
    void dropPending(const QString& reason);

    QString path;
    QLocalSocket socket;
    QByteArray received;
    QList<Answer> pending;
};

} // namespace ws::balancepanel
