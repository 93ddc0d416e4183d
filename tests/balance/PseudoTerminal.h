#pragma once

#include <QByteArray>
#include <QString>

namespace ws::balance::testing {

// A pseudo-terminal made in this process: the driver opens the device, the test plays the
// balance on the master side.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool isValid() const { return master >= 0; }
    QString devicePath() const { return device; }
    // Sends the text in small pieces with pauses, as a serial line delivers it.
    void sendPaced(const QByteArray& text, int piece = 5);
    // Waits until the station has written `expected` and answers all it wrote.
    QByteArray waitForInput(const QByteArray& expected);

private:
    int master = -1;
    QString device;
};

} // namespace ws::balance::testing
