/*
 * Opens a pseudo-terminal master, unlocks its slave, makes the master raw and non-blocking and
 * keeps a slave descriptor of its own. It then watches the slave device with inotify: followUsers
 * counts opens and closes and, when the count reaches zero, takes exclusive mode off and puts the
 * saved raw settings back. write and readAll wrap the non-blocking master, and close releases all
 * descriptors; a failing open and the destructor both call it.
 */
#include "PseudoTerminal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace ws::balancesim {

namespace {

QString systemError(const char* what)
{
    // errno is read here, so this must be called right after the failing call.
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PseudoTerminal::~PseudoTerminal()
{
    close();
}

bool PseudoTerminal::open(QString* error)
{
    // O_NOCTTY keeps the terminal from becoming the simulator's controlling terminal.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = systemError("cannot open a pseudo-terminal");
        return false;
    }
    const char* name = nullptr;
    // grantpt and unlockpt must succeed before the slave can be opened; ptsname supplies its path,
    // and the short-circuit skips it after a failure.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        *error = systemError("cannot prepare the pseudo-terminal");
        close();
        return false;
    }
    path = QString::fromLocal8Bit(name);
    // The raw settings are stored because followUsers restores them once the last user has gone.
    tcgetattr(master, &rawSettings);
    cfmakeraw(&rawSettings);
    tcsetattr(master, TCSANOW, &rawSettings);
    heldSlave = ::open(name, O_RDWR | O_NOCTTY);
    // Non-blocking, so write reports a full device as EAGAIN instead of stalling, and readAll's
    // loop ends once the data is drained.
    if (heldSlave < 0 || fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
        *error = systemError("cannot open the pseudo-terminal's device");
        close();
        return false;
    }
    // The watch starts after the simulator's own slave open, so that open is not counted as a
    // user.
    watchUsers(name);
    return true;
}

void PseudoTerminal::watchUsers(const char* device)
{
    // Non-blocking, so followUsers' read loop ends once the queued events are consumed.
    userWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // IN_CLOSE covers both IN_CLOSE_WRITE and IN_CLOSE_NOWRITE.
    if (userWatch >= 0 && inotify_add_watch(userWatch, device, IN_OPEN | IN_CLOSE) >= 0)
        return;
    // The balance still works; only a killed station's leftovers stay until a restart.
    std::fprintf(stderr,
                 "balance-sim: %s; a station killed without closing %s leaves it refused to the next "
                 "station until balance-sim restarts\n",
                 qPrintable(systemError("cannot follow who opens the device")), device);
    if (userWatch >= 0)
        ::close(userWatch);
    // -1 makes usersFd report that users cannot be followed.
    userWatch = -1;
}

void PseudoTerminal::followUsers()
{
    // inotify events vary in length, each a header followed by `len` name bytes, so the buffer is
    // aligned for the header and walked by each event's size.
    alignas(inotify_event) char events[4096];
    ssize_t count = 0;
    while ((count = ::read(userWatch, events, sizeof events)) > 0) {
        for (const char* at = events; at < events + count;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & IN_OPEN)
                ++openCount;
            if (event->mask & IN_CLOSE)
                openCount = std::max(0, openCount - 1);
            at += sizeof(inotify_event) + event->len;
        }
    }
    if (openCount > 0)
        return;
    // TIOCNXCL clears exclusive mode, and tcsetattr undoes line settings that a station may have
    // changed.
    ioctl(heldSlave, TIOCNXCL);
    tcsetattr(heldSlave, TCSANOW, &rawSettings);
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
    // Ends when read returns 0 or -1; with a non-blocking master, -1 with EAGAIN means nothing
    // more is waiting.
    while ((count = ::read(master, chunk, sizeof chunk)) > 0)
        received.append(chunk, count);
    return received;
}

void PseudoTerminal::close()
{
    if (userWatch >= 0)
        ::close(userWatch);
    if (heldSlave >= 0)
        ::close(heldSlave);
    if (master >= 0)
        ::close(master);
    // Resetting to -1 makes a second close, such as the destructor after a failed open, do
    // nothing.
    userWatch = heldSlave = master = -1;
}

} // namespace ws::balancesim
