#include "PseudoTerminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace ws::balancesim {

namespace {

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open(QString* error)
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = systemError("cannot open a pseudo-terminal");
        return false;
    }
    const char* name = nullptr;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        *error = systemError("cannot prepare the pseudo-terminal");
        close();
        return false;
    }
    path = QString::fromLocal8Bit(name);
    termios settings {};
    tcgetattr(master, &settings);
    cfmakeraw(&settings);
    tcsetattr(master, TCSANOW, &settings);
    heldSlave = ::open(name, O_RDWR | O_NOCTTY);
    if (heldSlave < 0 || fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        *error = systemError("cannot open the pseudo-terminal's device");
        close();
        return false;
    }
    return true;
}

qint64 PseudoTerminal::write(QByteArrayView bytes)
{
    const ssize_t written = ::write(master, bytes.data(), size_t(bytes.size()));
    if (written < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    return written;
}

QByteArray PseudoTerminal::readAll()
{
    QByteArray received;
    char chunk[512];
    ssize_t count = 0;
    while ((count = ::read(master, chunk, sizeof chunk)) > 0)
        received.append(chunk, count);
    return received;
}

void PseudoTerminal::close()
{
    if (heldSlave >= 0)
        ::close(heldSlave);
    if (master >= 0)
        ::close(master);
    heldSlave = master = -1;
}

} // namespace ws::balancesim
