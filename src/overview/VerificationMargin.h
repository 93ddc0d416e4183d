#pragma once

#include "journal/VerificationHistory.h"

#include <QStringList>

namespace ws::overview {

// How close a balance verification came to its tolerances.
class VerificationMargin {
public:
    // A reading further from its nominal than this fraction of its tolerance is near the limit.
    static constexpr double WarningFraction = 0.67;

    // The standards ("2g", "10g", "100g") whose reading came near the limit, in that order.
    static QStringList nearLimit(const journal::VerificationHistory::Check& check);
};

} // namespace ws::overview
