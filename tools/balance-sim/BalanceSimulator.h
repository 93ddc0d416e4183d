#pragma once

#include "BalanceModel.h"
#include "CommandInterpreter.h"
#include "LineSplitter.h"
#include "LineTransmitter.h"
#include "PseudoTerminal.h"
#include "SimOptions.h"
#include "SymlinkGuard.h"

#include <QFile>
#include <QObject>

class QSocketNotifier;
class QTimer;

namespace ws::balancesim {

class ControlServer;

// The running simulator: transmits the balance's continuous lines on the pseudo-terminal at the
// set rate, answers the station's commands, and takes control commands from standard input and
// the control socket. stop() leaves nothing behind (link, socket file, device).
class BalanceSimulator : public QObject {
    Q_OBJECT
public:
    explicit BalanceSimulator(SimOptions options, QObject* parent = nullptr);
    ~BalanceSimulator() override;

    // Opens the device, the link, the control socket and the timestamp file, and starts
    // transmitting; false with a message when any of them fails.
    bool start(QString* error);
    QString devicePath() const { return terminal.slavePath(); }
    void stop();

signals:
    // After quit, end of standard input, or stop().
    void finished();

private:
    bool applySettings(QString* error);
    bool openTimestamps(QString* error);
    void transmitLine();
    void scheduleNextLine();
    void readStation();
    void readStdin();
    CommandResult runCommand(const QString& line);
    void stamp(quint64 lineNumber, qint64 sentNs);
    double seconds() const;

    SimOptions options;
    BalanceModel balance;
    CommandInterpreter interpreter;
    PseudoTerminal terminal;
    SymlinkGuard link;
    ControlServer* control = nullptr;
    QTimer* lineTimer = nullptr;
    LineTransmitter* transmitter = nullptr;
    QSocketNotifier* stationReader = nullptr;
    QSocketNotifier* stdinReader = nullptr;
    QSocketNotifier* usersReader = nullptr;
    LineSplitter stationLines;
    LineSplitter stdinLines;
    QFile timestampFile;
    qint64 startNs = 0;
    qint64 nextLineNs = 0;
    bool running = false;
};

} // namespace ws::balancesim
