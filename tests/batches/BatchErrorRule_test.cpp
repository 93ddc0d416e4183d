/*
 * Runs one table of ERROR answers through saving, deleting, closing and loading a batch. All four
 * read ERROR by the same rule. 0 or below means success. A positive, null or non-numeric ERROR, or
 * no ERROR column, means failure.
 */
#include "BatchFixture.h"

namespace ws::batches {
namespace {

// One answer of a batch procedure, and whether it reports success.
struct AnswerCase {
    const char* name;
    QStringList columns;
    QVariantList row;
    bool success;
};

// Lets gtest name each instance by its case name.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

const QStringList Answer = {"ERROR", "MESSAGE", "BATCH_ID", "BATCH_NAME"};

const AnswerCase answerCases[] = {
    {"ERROR 0", Answer, {0, "", 14224, "PCT2"}, true},
    {"ERROR below 0", Answer, {-1, "", 14224, "PCT2"}, true},
    {"ERROR above 0", Answer, {2, "Refused.", 14224, "PCT2"}, false},
    {"null ERROR", Answer, {QVariant(), "", 14224, "PCT2"}, false},
    {"ERROR that is not a number", Answer, {"none", "", 14224, "PCT2"}, false},
    {"no ERROR column", {"MESSAGE", "BATCH_ID", "BATCH_NAME"}, {"", 14224, "PCT2"}, false},
};

class BatchErrorRule : public BatchFixture, public ::testing::WithParamInterface<AnswerCase> {
protected:
    // Hides ScriptedDb::answer and scripts the case's columns with its one row. Extra columns and
    // values are added at the end for the loading test.
    void answer(const QStringList& moreColumns = {}, const QVariantList& moreValues = {})
    {
        ScriptedDb::answer(GetParam().columns + moreColumns, {GetParam().row + moreValues});
    }
};

TEST_P(BatchErrorRule, DecidesWhetherTheBatchWasSaved)
{
    batch.setBatch_Id(14223);
    batch.setBatch_Name("PCT1");
    addPosition(1, "101", "SAMPLE", "1.5", 7);
    answer();
    EXPECT_EQ(batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto"), GetParam().success);
    // Only a successful save takes BATCH_ID 14224 and BATCH_NAME PCT2 from the answer; a failed
    // one keeps 14223 and PCT1.
    EXPECT_EQ(batch.Batch_Id(), QVariant(GetParam().success ? 14224 : 14223));
    EXPECT_EQ(batch.Batch_Name(), GetParam().success ? "PCT2" : "PCT1");
    if (GetParam().success) {
        EXPECT_TRUE(dialogs.alerts.isEmpty());
    }
}

TEST_P(BatchErrorRule, DecidesWhetherThePositionWasDeleted)
{
    addPosition(1, "101", "SAMPLE", "1.5", 7);
    answer();
    EXPECT_EQ(batch.Del_Sample_Position(14223, 1), GetParam().success);
    EXPECT_EQ(batch.sample()[0].Sample_ID().toString(), GetParam().success ? "" : "101");
}

TEST_P(BatchErrorRule, DecidesWhetherTheBatchWasClosed)
{
    answer();
    EXPECT_EQ(batch.Set_Batch_Closed(14223, "/exports/TAN/PCT1.txt"), GetParam().success);
}

TEST_P(BatchErrorRule, DecidesWhetherALoadedRowIsAPosition)
{
    answer({"POSITION", "SAMPLE_ID"}, {1, "101"});
    batch.Get_Batch_Samples(14224, "TI005", "VELMOR", "TAN Auto");
    // A loaded row whose ERROR fails the rule does not become a position.
    EXPECT_EQ(batch.sample().size(), GetParam().success ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, BatchErrorRule, ::testing::ValuesIn(answerCases));

} // namespace
} // namespace ws::batches
