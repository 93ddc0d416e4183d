/*
 * Wall-clock time comes from the system, and ticks from a monotonic timer started at construction.
 */
#include "platform/SystemClock.h"

namespace ws::platform {

SystemClock::SystemClock()
{
    elapsed.start();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::tickMs() const
{
    return elapsed.elapsed();
}

} // namespace ws::platform
