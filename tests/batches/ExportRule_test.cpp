/*
 * Pins down, case by case, when an ExportRule offers the export file for four forms. Each case
 * spells its positions as letters, and shown widens them to the form's capacity. ruleOf builds the
 * rule from two flags: the first is false only for KF, the second true only for TAN. The table
 * expects the last occupied position to be a standard. KF may have gaps before it; the TBN forms
 * may not. TAN accepts a free first position only while a standard is being placed, and the last
 * position of a form never counts.
 */
#include "batches/ExportRule.h"

#include <gtest/gtest.h>

#include <QString>

namespace ws::batches {
namespace {

// One letter per position: B blank, S sample, T standard, . empty; the rest of the form's
// positions are empty.
QList<ExportRule::Position> shown(const char* letters, int capacity)
{
    QList<ExportRule::Position> positions(capacity);
    for (int i = 0; letters[i] != '\0'; ++i)
        positions[i] = {letters[i] != '.', letters[i] == 'T'};
    return positions;
}

enum class Form { Tan, Tbn, Tbn2, Kf };

ExportRule ruleOf(Form form)
{
    return ExportRule(form != Form::Kf, form == Form::Tan);
}

// Number of positions on each form. The two long position strings below are exactly 19 and 35
// letters to match TBN and KF.
int capacityOf(Form form)
{
    switch (form) {
    case Form::Tan:
        return 57;
    case Form::Tbn:
        return 19;
    case Form::Tbn2:
        return 31;
    case Form::Kf:
        return 35;
    }
    return 0;
}

// placingStandard is passed as offersExport's second argument. Only the TAN cases show it changing
// the result; for KF, "BSSS" stays refused with it set.
struct RuleCase {
    const char* name;
    Form form;
    const char* positions;
    bool placingStandard;
    bool offered;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name << " [" << c.positions << "]";
}

class ExportRuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ExportRuleTable, OffersTheFileOnlyForABatchEndingWithAStandard)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(ruleOf(c.form).offersExport(shown(c.positions, capacityOf(c.form)), c.placingStandard), c.offered);
}

// A sample in the last position of the form (19 TBN positions, 35 KF positions).
const char* const TbnSampleInLastPosition = "SST...............S";
// A blank, two samples and a standard, then a lone sample in position 35. The case expects the
// export still offered because that last position is not counted.
const char* const KfStandardThenLast = "BSST..............................S";

// The generator turns each case's name into its test name, and GoogleTest needs those names unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, ExportRuleTable,
    ::testing::Values(
        RuleCase{"KfBlankSamplesThenStandard", Form::Kf, "BSSST", false, true},
        RuleCase{"KfSampleAfterTheStandard", Form::Kf, "BSSSTS", false, false},
        RuleCase{"KfNoStandard", Form::Kf, "BSSS", false, false},
        RuleCase{"KfEmptyBatch", Form::Kf, "", false, false},
        RuleCase{"KfGapBeforeTheStandardIsAllowed", Form::Kf, "BS.ST", false, true},
        RuleCase{"KfTwoStandards", Form::Kf, "BTSST", false, true},
        RuleCase{"KfTheLastPositionDoesNotCount", Form::Kf, KfStandardThenLast, false, true},
        RuleCase{"KfPlacingAStandardIsNotEnough", Form::Kf, "BSSS", true, false},
        RuleCase{"TbnSamplesThenStandard", Form::Tbn, "SST", false, true},
        RuleCase{"TbnEmptyFirstPosition", Form::Tbn, ".SST", false, false},
        RuleCase{"TbnGapBeforeTheStandard", Form::Tbn, "S.ST", false, false},
        RuleCase{"TbnGapAfterTheStandard", Form::Tbn, "SST.", false, true},
        RuleCase{"TbnSampleAfterTheStandard", Form::Tbn, "SSTS", false, false},
        RuleCase{"TbnTheLastPositionDoesNotCount", Form::Tbn, TbnSampleInLastPosition, false, true},
        RuleCase{"Tbn2SamplesThenStandard", Form::Tbn2, "SSST", false, true},
        RuleCase{"Tbn2GapBeforeTheStandard", Form::Tbn2, "SS.T", false, false},
        RuleCase{"TanStoredStandardAfterTheFreeFirstPosition", Form::Tan, ".SST", false, false},
        RuleCase{"TanPlacingAStandardWithoutGaps", Form::Tan, ".SST", true, true},
        RuleCase{"TanPlacingAStandardWithAGap", Form::Tan, ".S.ST", true, false},
        RuleCase{"TanPlacingAStandardAfterASampleAfterAStandard", Form::Tan, ".STST", true, true},
        RuleCase{"TanFullFromTheFirstPosition", Form::Tan, "SSST", false, true},
        RuleCase{"TanPlacingTheFirstStandard", Form::Tan, ".T", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ws::batches
