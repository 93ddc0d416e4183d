/*
 * Tests VerificationMargin::nearLimit, which names each standard weight whose reading is more than
 * two thirds of its tolerance away from the nominal value. checkOf builds a passed check with
 * readings of the 2, 10 and 100 g standards.
 */
#include "overview/VerificationMargin.h"

#include <gtest/gtest.h>

using ws::journal::VerificationHistory;
using ws::overview::VerificationMargin;

namespace {

VerificationHistory::Check checkOf(const std::array<double, 3>& weights, const std::array<double, 3>& tolerances)
{
    const double nominals[3] = {2, 10, 100};
    VerificationHistory::Check check;
    check.passed = true;
    for (int i = 0; i < 3; ++i)
        check.readings[i] = {nominals[i], tolerances[i], weights[i], true, true};
    return check;
}

} // namespace

TEST(VerificationMarginTest, AReadingBeyondTwoThirdsOfItsToleranceIsNearTheLimit)
{
    struct Case {
        std::array<double, 3> weights;
        QStringList near;
    };
    const std::array<double, 3> tolerances{0.003, 0.005, 0.02};
    // For 2 g with tolerance 0.003, the limit is 0.002, so 2.0019 is not near while 2.0021 and
    // 1.9979 are. For 100 g with tolerance 0.02, the limit is about 0.0133, so 100.013 is not near
    // while 99.9865 is.
    const QList<Case> cases = {
        {{2.0, 10.0, 100.0}, {}},
        {{2.0019, 9.9967, 100.013}, {}},
        {{2.0021, 10.0, 100.0}, {"2g"}},
        {{1.9979, 10.0, 100.0}, {"2g"}},
        {{2.0, 10.0034, 99.9865}, {"10g", "100g"}},
        {{2.003, 10.005, 100.02}, {"2g", "10g", "100g"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.weights[0]).arg(c.weights[1]).arg(c.weights[2]).toStdString());
        EXPECT_EQ(VerificationMargin::nearLimit(checkOf(c.weights, tolerances)), c.near);
    }
}

TEST(VerificationMarginTest, AStandardNotWeighedOrWithoutToleranceIsNotNearTheLimit)
{
    // The 2 g standard has zero tolerance and the 10 g standard is marked as not measured. Only
    // 100 g, which is 0.1 away, is named.
    VerificationHistory::Check check = checkOf({2.01, 10.01, 100.1}, {0.0, 0.005, 0.02});
    check.readings[1].measured = false;
    EXPECT_EQ(VerificationMargin::nearLimit(check), QStringList{"100g"});
}
