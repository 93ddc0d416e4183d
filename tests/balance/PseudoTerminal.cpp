/*
 * Opens a pseudo-terminal in this process and plays the balance from its master side. The master
 * is raw and non-blocking. `sendPaced` writes text in small pieces with short event-processing
 * pauses, and `waitForInput` polls the master for what the driver wrote.
 */
#include "PseudoTerminal.h"

#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace ws::balance::testing {

PseudoTerminal::PseudoTerminal()
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal. On
    // failure `master` stays negative and `isValid` returns false.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return;
    termios raw {};
    // The slave side can be opened only after grantpt and unlockpt succeed. Any failure closes the
    // master and resets it to -1, so the destructor will not close it again.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || tcgetattr(master, &raw) != 0) {
        ::close(master);
        master = -1;
        return;
    }
    // Raw mode turns off line editing and CR/LF translation, so balance lines pass byte for byte.
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    // Non-blocking mode makes `read` in `waitForInput` return at once when nothing is waiting, so
    // the polling loop keeps the event loop running.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // ptsname gives the slave path, which the driver opens as its serial device.
    device = QString::fromLocal8Bit(ptsname(master));
}

PseudoTerminal::~PseudoTerminal()
{
    if (master >= 0)
        ::close(master);
}

void PseudoTerminal::sendPaced(const QByteArray& text, int piece)
{
    // A 19-byte line with piece 5 goes out as 5, 5, 5 and 4 bytes.
    for (qsizetype at = 0; at < text.size(); at += piece) {
        const QByteArray part = text.mid(at, piece);
        // A short or failed write stops the rest of the text from being sent.
        if (::write(master, part.constData(), size_t(part.size())) != part.size())
            return;
        // The 2 ms wait processes events, so the driver can read between pieces and see lines cut
        // mid-way.
        QTest::qWait(2);
    }
}

QByteArray PseudoTerminal::waitForInput(const QByteArray& expected)
{
    QByteArray received;
    // Each poll reads up to 256 bytes and keeps adding to `received`. The result is everything
    // read, not just `expected`, and it is empty if 10 s pass without a match.
    const bool arrived = QTest::qWaitFor([&] {
        char chunk[256];
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n > 0)
            received.append(chunk, n);
        return received.contains(expected);
    }, 10000);
    return arrived ? received : QByteArray();
}

} // namespace ws::balance::testing
