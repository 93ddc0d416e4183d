#pragma once

#include <QtGlobal>

#include <ctime>

namespace ws::balancesim {

// Nanoseconds on CLOCK_MONOTONIC: the clock of the timestamp file, which a receiver in another
// process reads too.
inline qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace ws::balancesim
