#pragma once

#include "platform/Clock.h"

namespace ws::platform {

// A clock that only moves when told to: for tests and simulations.
class ManualClock : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QDateTime now() const override;
    qint64 tickMs() const override;

    void setNow(const QDateTime& when);
    void advanceMs(qint64 ms);

private:
    QDateTime current;
    qint64 ticks = 0;
};

} // namespace ws::platform
