#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

namespace ws::balancesim {

// The balance's end of a pseudo-terminal. The station opens the slave device as its serial port.
// The master runs raw (no echo, no CR/LF translation) and non-blocking. The simulator keeps a slave
// descriptor of its own open, so the master never reports a hang-up while no station is attached
// (otherwise it would wake the event loop without end).
//
// Because of that descriptor the device outlives its stations: a station killed before it could
// close its port would leave the device in exclusive mode (the next station's open is refused)
// and with the station's line settings. The terminal therefore follows who opens and closes the
// device and, once the last of them has gone, takes exclusive mode off and puts its own raw
// settings back, as a real port is fresh for the next program that opens it.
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

    // Readable when a program has opened or closed the device (-1 when that cannot be followed).
    int usersFd() const { return userWatch; }
    // Takes note of the opens and closes; frees the device when nobody else has it open.
    void followUsers();

private:
    void watchUsers(const char* device);
    void close();

    int master = -1;
    int heldSlave = -1;
    int userWatch = -1;
    int openCount = 0;
    termios rawSettings {};
    QString path;
};

} // namespace ws::balancesim
