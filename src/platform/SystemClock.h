/*
 * The live clock: the system date-time for now, and milliseconds since construction for ticks.
 */
#pragma once

#include "platform/Clock.h"

#include <QElapsedTimer>

namespace ws::platform {

class SystemClock : public Clock {
public:
    SystemClock();
    QDateTime now() const override;
    qint64 tickMs() const override;

private:
    QElapsedTimer elapsed;
};

} // namespace ws::platform
