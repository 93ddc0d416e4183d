#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace ws::platform {

// Turns SIGINT/SIGTERM-style signals into a Qt signal on the event loop, through a pipe the
// handler writes to (the only thing a handler may safely do). One watcher per process.
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~SignalWatcher() override;

signals:
    void received(int signalNumber);

private:
    static void onSignal(int signalNumber);
    void drain();

    static int pipeEnds[2];
    QSocketNotifier* notifier = nullptr;
};

} // namespace ws::platform
