#pragma once

#include <QDateTime>

namespace ws::db {

// Stored dates and times carry no time zone: they are what the laboratory's wall clock showed.
class WallClock {
public:
    // The reading as a local date-time. A reading in the hour the clocks skip in spring has no
    // local time; it keeps its reading, at the offset in force before the change.
    static QDateTime at(QDate date, QTime time);
};

} // namespace ws::db
