/*
 * Turns a stored reading into a local QDateTime. When that local time does not exist, it keeps the
 * reading at the offset the same time had a day earlier.
 */
#include "db/WallClock.h"

namespace ws::db {

QDateTime WallClock::at(QDate date, QTime time)
{
    const QDateTime local(date, time);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    return QDateTime(date, time, Qt::OffsetFromUTC, QDateTime(date.addDays(-1), time).offsetFromUtc());
}

} // namespace ws::db
