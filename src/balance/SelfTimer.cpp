/*
 * Wraps a precise QTimer. setEnabled and setInterval each stop the timer and start it again only
 * when it is enabled with a nonzero interval. Each tick reports the seconds since the first tick
 * after Reset, read from the clock.
 */
#include "balance/SelfTimer.h"

#include "platform/Clock.h"

#include <cmath>

namespace ws::balance {

SelfTimer::SelfTimer(const platform::Clock& clock, QObject* parent)
    : QObject(parent)
    , clock(clock)
{
    ticker.setTimerType(Qt::PreciseTimer);
    connect(&ticker, &QTimer::timeout, this, &SelfTimer::onTick);
}

void SelfTimer::setEnabled(bool value)
{
    enabled = value;
    Stop_Timer();
    Start_Timer();
}

void SelfTimer::setInterval(qint32 value)
{
    if (value < 0)
        return;
    Stop_Timer();
    interval = value;
    Start_Timer();
}

void SelfTimer::Reset()
{
    startMarkMs.reset();
}

void SelfTimer::Start_Timer()
{
    if (ticker.isActive() || !enabled || interval == 0)
        return;
    ticker.start(interval);
}

void SelfTimer::Stop_Timer()
{
    ticker.stop();
}

void SelfTimer::onTick()
{
    const qint64 now = clock.tickMs();
    if (!startMarkMs) {
        startMarkMs = now;
        emit Timer(0.0);
        return;
    }
    // The elapsed time is rounded to 4 decimals, so 1234 ms since the mark gives 1.234.
    const double seconds = double(now - *startMarkMs) / 1000.0;
    emit Timer(std::round(seconds * 10000.0) / 10000.0);
}

} // namespace ws::balance
