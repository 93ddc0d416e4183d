/*
 * Builds a check-standard id; TAN Auto's standard weighed at 14:05:09 gets "PCS" + "845" + "9" =
 * "PCS8459", unpadded.
 */
#include "instruments/TestGroup.h"

#include <QTime>

namespace ws::instruments {

QString TestGroup::standardIdAt(const QTime& time) const
{
    if (!stampedStandard)
        return standardId;
    return standardId + QString::number(time.hour() * 60 + time.minute()) + QString::number(time.second());
}

} // namespace ws::instruments
