#pragma once

#include <QByteArray>
#include <QString>

namespace ws::balancesim {

// The balance's end of a pseudo-terminal. The station opens the slave device as its serial port.
// The master runs raw (no echo, no CR/LF translation) and non-blocking. The simulator keeps a slave
// descriptor of its own open, so the master never reports a hang-up while no station is attached
// (otherwise it would wake the event loop without end).
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool open(QString* error);
    int masterFd() const { return master; }
    QString slavePath() const { return path; }

    // Writes what the line takes at once; answers the bytes written, 0 when the line is full
    // (nobody reads), -1 on failure.
    qint64 write(QByteArrayView bytes);
    // Everything the station has sent so far.
    QByteArray readAll();

private:
    void close();

    int master = -1;
    int heldSlave = -1;
    QString path;
};

} // namespace ws::balancesim
