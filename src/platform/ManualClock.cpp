/*
 * A clock that moves only when a test sets or advances it; its tick counter follows the same
 * moves.
 */
#include "platform/ManualClock.h"

namespace ws::platform {

ManualClock::ManualClock(QDateTime start)
    : current(std::move(start))
{
}

QDateTime ManualClock::now() const
{
    return current;
}

qint64 ManualClock::tickMs() const
{
    return ticks;
}

void ManualClock::setNow(const QDateTime& when)
{
    // Setting an earlier time leaves the ticks where they are, so setNow never moves them
    // backwards.
    ticks += current.msecsTo(when) > 0 ? current.msecsTo(when) : 0;
    current = when;
}

void ManualClock::advanceMs(qint64 ms)
{
    ticks += ms;
    current = current.addMSecs(ms);
}

} // namespace ws::platform
