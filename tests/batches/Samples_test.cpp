/*
 * Tests of the Samples record and of Batch::Add_New_Batch_Sample. The record tests build a Samples
 * directly. The AddingPositions tests use the BatchFixture's batch and read the positions back
 * through sample() and the fixture's fieldsOf helper. Together they pin down which fields
 * Reset_Values clears, what counts as a weight, how added texts are trimmed, and how a value that
 * cannot be stored is handled.
 */
#include "BatchFixture.h"

namespace ws::batches {
namespace {

TEST(SamplesRecord, ResetKeepsOnlyThePosition)
{
    Samples item;
    item.setPosition(4);
    item.setSample_ID("101");
    item.setBatch_Id(14223);
    item.setWeight("1.5");
    item.setSample_Type("SAMPLE");
    item.setEmp_Num(7);
    item.setExtra("x");
    item.setExtra_1("y");
    item.setDetail_Id(3);
    item.setRun_no(2);
    item.setPriority("RUSH");
    item.setKV40C_Actual(40.1);
    item.setKV40C_Fluid(41.2);
    item.Reset_Values();
    EXPECT_EQ(item.Position(), 4);
    // After a reset the QVariant fields hold an empty string rather than a null variant, so each
    // one is checked for being non-null as well as empty.
    for (const QVariant& value : {item.Sample_ID(), item.Batch_Id(), item.Weight(), item.Emp_Num(),
                                  item.Detail_Id(), item.Run_no(), item.KV40C_Actual(),
                                  item.KV40C_Fluid()}) {
        EXPECT_FALSE(value.isNull());
        EXPECT_EQ(value.toString(), "");
    }
    for (const QString& value : {item.Sample_Type(), item.Extra(), item.Extra_1(), item.Priority()})
        EXPECT_EQ(value, "");
}

TEST(SamplesRecord, IsWeighedOnlyWithANumber)
{
    // Only text that parses as a finite number counts as weighed. Surrounding blanks and a minus
    // sign are accepted, while null, empty, letters, "inf" and "nan" are not.
    const std::pair<QVariant, bool> cases[] = {
        {"5.1123", true}, {" 2.0 ", true}, {"-0.5", true}, {QVariant(), false},
        {"", false},      {"abc", false},  {"inf", false}, {"nan", false},
    };
    for (const auto& [weight, weighed] : cases) {
        Samples item;
        item.setWeight(weight);
        EXPECT_EQ(item.isWeighed(), weighed) << weight.toString().toStdString();
    }
}

using AddingPositions = BatchFixture;

TEST_F(AddingPositions, AppendsInOrderWithTrimmedTexts)
{
    batch.Add_New_Batch_Sample(14223, "1", " 101 ", " SAMPLE ", " 1.5 ", 40.1, 41.2, " x ", " y ",
                               7);
    // Every value except the position 2 is an empty string, and the stored employee then comes
    // back as an empty string rather than null.
    batch.Add_New_Batch_Sample(14223, 2, "", "", "", "", "", "", "", "");
    ASSERT_EQ(batch.sample().size(), 2);
    EXPECT_EQ(fieldsOf(batch.sample()[0]),
              (QVariantList{14223, 1, "101", "SAMPLE", "1.5", 40.1, 41.2, "x", "y", 7}));
    EXPECT_EQ(batch.sample()[1].Position(), 2);
    EXPECT_EQ(batch.sample()[1].Emp_Num(), QVariant(""));
}

TEST_F(AddingPositions, NoWeightMeansNoEmployee)
{
    // With a null weight, the employee number 7 passed in is not kept and stays null.
    batch.Add_New_Batch_Sample(14223, 1, "101", "SAMPLE", QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant(), 7);
    EXPECT_TRUE(batch.sample()[0].Emp_Num().isNull());
    EXPECT_TRUE(batch.sample()[0].Weight().isNull());
}

TEST_F(AddingPositions, AValueThatDoesNotFitLeavesItsFieldAndSetsTheOthers)
{
    // "first" cannot become a position, and the 70000 call below also ends with position 0, yet
    // the other fields of each call are still set. The null sample type is stored as an empty
    // string.
    batch.Add_New_Batch_Sample(14223, "first", "101", QVariant(), "1.5", QVariant(), QVariant(),
                               QVariant(), QVariant(), 7);
    batch.Add_New_Batch_Sample(14223, 70000, "102", "SAMPLE", "1.5", QVariant(), QVariant(),
                               QVariant(), QVariant(), 7);
    const Samples& first = batch.sample()[0];
    EXPECT_EQ(first.Position(), 0);
    EXPECT_EQ(first.Sample_Type(), "");
    EXPECT_EQ(first.Sample_ID(), QVariant("101"));
    EXPECT_EQ(first.Emp_Num(), QVariant(7));
    EXPECT_EQ(batch.sample()[1].Position(), 0);
    EXPECT_EQ(batch.sample()[1].Sample_Type(), "SAMPLE");
}

} // namespace
} // namespace ws::batches
