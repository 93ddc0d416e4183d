#pragma once

#include <QString>

class QTime;

namespace ws::instruments {

// A test group whose samples are weighed into a result table of their own.
struct TestGroup {
    QString name;        // as the laboratory database names it, e.g. "TAN Auto"
    QString resultTable; // the result table's name ends in this, e.g. "tanauto"
    // The id of the group's check standard, or "" when it has none. A stamped id is the prefix
    // followed by the minute of the day and the second of the time it is weighed at.
    QString standardId{};
    bool stampedStandard = false;

    QString standardIdAt(const QTime& time) const;
};

} // namespace ws::instruments
