/*
 * Checks the byte layouts the simulator sends. A weight line is "S", a blank, S or D for stable or
 * dynamic, a blank, a right-aligned 10-character value, a blank and the unit, ending in CR LF. The
 * tare answer uses the same layout after "TA A", and Off yields no error line at all.
 */
#include "ReplyFormat.h"

#include <gtest/gtest.h>

using ws::balancesim::ErrorReply;
using ws::balancesim::ReplyFormat;

namespace {

struct WeightCase {
    bool stable;
    double value;
    int decimals;
    const char* unit;
    const char* line;
};

class WeightLineTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(WeightLineTest, LaysOutPrefixFieldAndUnit)
{
    const WeightCase& c = GetParam();
    EXPECT_EQ(ReplyFormat::weightLine(c.stable, c.value, c.decimals, c.unit), QByteArray(c.line));
}

// −0.001 at two decimals shows 0.00 with no minus sign, 1.23456 rounds to 1.235, and a value wider
// than ten characters, 123456789.50, widens the field instead of being cut.
INSTANTIATE_TEST_SUITE_P(Lines, WeightLineTest,
                         ::testing::Values(WeightCase {true, 100.0, 2, "g", "S S     100.00 g\r\n"},
                                           WeightCase {false, 99.28, 2, "g", "S D      99.28 g\r\n"},
                                           WeightCase {true, 0.0, 2, "g", "S S       0.00 g\r\n"},
                                           WeightCase {true, -0.001, 2, "g", "S S       0.00 g\r\n"},
                                           WeightCase {false, -0.0021, 4, "g", "S D    -0.0021 g\r\n"},
                                           WeightCase {true, 12.3456, 4, "g", "S S    12.3456 g\r\n"},
                                           WeightCase {true, 1.23456, 3, "g", "S S      1.235 g\r\n"},
                                           WeightCase {true, 7.4, 0, "kg", "S S          7 kg\r\n"},
                                           WeightCase {true, 123456789.5, 2, "g", "S S 123456789.50 g\r\n"}));

TEST(ReplyFormatTest, TareLineCarriesTheTareInTheWeightLayout)
{
    EXPECT_EQ(ReplyFormat::tareLine(50.0, 2, "g"), QByteArray("TA A      50.00 g\r\n"));
}

TEST(ReplyFormatTest, ErrorLines)
{
    EXPECT_EQ(ReplyFormat::errorLine(ErrorReply::Syntax), QByteArray("ES\r\n"));
    EXPECT_EQ(ReplyFormat::errorLine(ErrorReply::Internal), QByteArray("S I\r\n"));
    EXPECT_EQ(ReplyFormat::errorLine(ErrorReply::Overload), QByteArray("S +\r\n"));
    EXPECT_EQ(ReplyFormat::errorLine(ErrorReply::Underload), QByteArray("S -\r\n"));
    EXPECT_EQ(ReplyFormat::errorLine(ErrorReply::Off), QByteArray());
}

} // namespace
