/*
 * Flags each of the three standard readings that was measured, has a positive tolerance and
 * deviates by more than WarningFraction of it. With a tolerance of 0.3, the cut is 0.201.
 */
#include "overview/VerificationMargin.h"

#include "journal/JournalEvent.h"

#include <cmath>

namespace ws::overview {

QStringList VerificationMargin::nearLimit(const journal::VerificationHistory::Check& check)
{
    QStringList near;
    for (int i = 0; i < 3; ++i) {
        const journal::VerificationHistory::Reading& reading = check.readings[i];
        if (reading.measured && reading.tolerance > 0
            && std::abs(reading.deviation()) > WarningFraction * reading.tolerance)
            near.append(journal::JournalEvent::Standards[i]);
    }
    return near;
}

} // namespace ws::overview
