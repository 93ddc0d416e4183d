/*
 * Installs a handler for each given signal that writes the signal number as one byte to a
 * non-blocking pipe. A socket notifier on the read end calls drain() on the event loop, which
 * emits received() once per byte.
 */
#include "platform/SignalWatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace ws::platform {

// Static, because the signal handler has no object to reach.
int SignalWatcher::pipeEnds[2] = {-1, -1};

SignalWatcher::SignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
{
    // On failure, no handler is installed and no notifier exists, so the watcher never emits.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SignalWatcher::drain);
    struct sigaction action {};
    action.sa_handler = &SignalWatcher::onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : signalNumbers)
        sigaction(number, &action, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    delete notifier;
    for (int& end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void SignalWatcher::onSignal(int signalNumber)
{
    const int savedErrno = errno; // the interrupted code may be about to read it
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

void SignalWatcher::drain()
{
    unsigned char number = 0;
    // Reads until the non-blocking pipe is empty, so several signals queued before the notifier
    // fired all come out in one call.
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit received(number);
}

} // namespace ws::platform
