#pragma once

#include <QDateTime>

namespace ws::platform {

// "Now" and a monotonic tick, so that tests can move time (liveness, sleep, day boundary).
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic 64-bit counter; only differences are meaningful.
    virtual qint64 tickMs() const = 0;
};

} // namespace ws::platform
