/*
 * Checks the exact statement text each Batch operation sends to the scripted database. Every case
 * runs one operation on the fixture's batch and compares the factory's whole recorded list with
 * the expected one. The first table shows four things: arguments are trimmed, a missing or
 * non-numeric batch id becomes null, a blank batch name becomes null, and Save_Batch flattens its
 * positions into comma lists. The second table shows single quotes doubled inside quoted literals.
 * The lab code, and for Remove_Sample the employee number, appear in the text although the calls
 * never pass them.
 */
#include "BatchFixture.h"

#include <functional>

namespace ws::batches {
namespace {

// One named operation on a batch and the statements, in order, that it must leave in the factory.
struct StatementCase {
    const char* name;
    std::function<void(Batch&)> operation;
    QStringList expected;
};

// Lets GoogleTest print a failing case by its name rather than as the raw bytes of the struct.
void PrintTo(const StatementCase& c, std::ostream* os)
{
    *os << c.name;
}

// Three positions: a weighed sample, an empty position, a standard not yet weighed.
void fillThreePositions(Batch& batch)
{
    // Position 1 carries an id, a type, a weight and an employee number. Positions 2 and 3 show
    // that null values and empty strings both end up as empty entries in the Save_Batch lists.
    batch.Add_New_Batch_Sample(14223, 1, "A", "SAMPLE", "12.5", QVariant(), QVariant(), QVariant(),
                               QVariant(), 1234);
    batch.Add_New_Batch_Sample(14223, 2, QVariant(), "", QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant(), QVariant());
    batch.Add_New_Batch_Sample(14223, 3, "C", "STANDARD", "", QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant());
}

// Arguments are padded with spaces, and each expected text holds them trimmed: " TBN " becomes
// 'TBN'. Remove_Sample takes test group, lab number and action, but its statement lists the lab
// number first. Get_Batch_Samples takes instrument before lab code, but its statement puts
// lab_code first.
const StatementCase statementCases[] = {
    {"Remove_Sample",
     [](Batch& b) { b.Remove_Sample(" TBN ", "123456", "DONE"); },
     {"exec lab.dbo.labtrack_testaction @labnumber = '123456', @empnum = 1234, @labcode = "
      "'VELMOR', @testgrp = 'TBN', @testaction = 'DONE' "}},
    {"Del_Sample_Position",
     [](Batch& b) { b.Del_Sample_Position(14223, 3); },
     {"exec labrack.dbo.set_Batch_Sample_del @batch_id = 14223, @position = 3"}},
    {"Get_Available_Racks",
     [](Batch& b) { b.Get_Available_Racks(" TI005 ", "TAN Auto "); },
     {"exec labrack.dbo.get_BatchRacks_Available @instrument_id = 'TI005', @test_group = "
      "'TAN Auto'"}},
    {"Set_Batch_Closed",
     [](Batch& b) { b.Set_Batch_Closed(" 14223 ", " C:\\TAN\\PCT10292013-02.txt "); },
     {"exec labrack.dbo.Set_Batch_Closed @batch_id = 14223, @file_name = "
      "'C:\\TAN\\PCT10292013-02.txt', @completedBy = 'VB:Set_Batch_Closed'"}},
    {"Get_Batch_Samples",
     [](Batch& b) { b.Get_Batch_Samples(" 14223", "TI005 ", " VELMOR", "TAN Auto"); },
     {"exec labrack.dbo.get_batch_samples @batch_id = 14223, @lab_code = 'VELMOR', "
      "@instrument_id = 'TI005', @test_group = 'TAN Auto'"}},
    {"Get_Batch_Samples without a batch",
     [](Batch& b) { b.Get_Batch_Samples(QString(), "TI006", "VELMOR", "KF"); },
     {"exec labrack.dbo.get_batch_samples @batch_id = null, @lab_code = 'VELMOR', "
      "@instrument_id = 'TI006', @test_group = 'KF'"}},
    {"get_active_batch",
     [](Batch& b) { b.get_active_batch(" KF "); },
     {"select  ibl.* from    labrack.dbo.instrument_batch_log ibl (nolock) Where   "
      "ibl.Date_Completed is null and     ibl.[fileName] is null and     test_group = 'KF' and "
      "    lab_code = 'VELMOR' "}},
    {"Set_BatchFile_Location",
     [](Batch& b) { b.Set_BatchFile_Location(" TI002", "TBN "); },
     {"select batchfile_location = labrack.dbo.get_batchfile_directory('TI002', 'TBN')"}},
    {"Save_Batch update",
     [](Batch& b) {
         fillThreePositions(b);
         // The lists have the form "," + values joined by "," + ",,". For ids A, empty and C this
         // gives ",A,,C,,". For weights 12.5, empty and empty it gives ",12.5,,,,". The batch id
         // and name are trimmed and quoted only where the statement quotes them.
         b.Save_Batch(" 14223 ", " PCT10292013-02 ", " TI005 ", "TAN Auto");
     },
     {"exec labrack.dbo.set_batch_samples    @batch_id = 14223, @batch_name = "
      "'PCT10292013-02', @sample_id = ',A,,C,,', @sample_type = ',SAMPLE,,STANDARD,,', @weight "
      "= ',12.5,,,,', @emp_num = ',1234,,,,', @instrument_id = 'TI005', @test_group = "
      "'TAN Auto', @lab_code = 'VELMOR'"}},
    {"Save_Batch new batch",
     [](Batch& b) {
         fillThreePositions(b);
         // Both the null batch id and the batch name of only spaces are sent as the bare word
         // null, not as a quoted literal.
         b.Save_Batch(QVariant(), "  ", "TI006", "KF");
     },
     {"exec labrack.dbo.set_batch_samples    @batch_id = null, @batch_name = null, @sample_id "
      "= ',A,,C,,', @sample_type = ',SAMPLE,,STANDARD,,', @weight = ',12.5,,,,', @emp_num = "
      "',1234,,,,', @instrument_id = 'TI006', @test_group = 'KF', @lab_code = 'VELMOR'"}},
    {"Save_Batch with a batch id that is not a number",
     [](Batch& b) {
         fillThreePositions(b);
         // A batch id that does not read as a number is sent as null, so nothing after "14223"
         // reaches the statement.
         b.Save_Batch("14223; drop table x", QVariant(), "TI002", "TBN");
     },
     {"exec labrack.dbo.set_batch_samples    @batch_id = null, @batch_name = null, @sample_id "
      "= ',A,,C,,', @sample_type = ',SAMPLE,,STANDARD,,', @weight = ',12.5,,,,', @emp_num = "
      "',1234,,,,', @instrument_id = 'TI002', @test_group = 'TBN', @lab_code = 'VELMOR'"}},
};

// Each parameter runs on a fresh fixture, so the statements recorded by one case never show up in
// another.
class BatchStatements : public BatchFixture, public ::testing::WithParamInterface<StatementCase> {
};

TEST_P(BatchStatements, SendsTheExactText)
{
    GetParam().operation(batch);
    // The whole list is compared, so an extra or missing statement fails the case just as a wrong
    // text does.
    EXPECT_EQ(factory.statements, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, BatchStatements, ::testing::ValuesIn(statementCases));

// Values between quotes reach the database as one literal each.
const StatementCase quotedValueCases[] = {
    {"Remove_Sample", [](Batch& b) { b.Remove_Sample("K'F", "1'2", "DO'NE"); },
     {"exec lab.dbo.labtrack_testaction @labnumber = '1''2', @empnum = 1234, @labcode = "
      "'VELMOR', @testgrp = 'K''F', @testaction = 'DO''NE' "}},
    {"Get_Available_Racks", [](Batch& b) { b.Get_Available_Racks("TI'5", "T'N"); },
     {"exec labrack.dbo.get_BatchRacks_Available @instrument_id = 'TI''5', @test_group = "
      "'T''N'"}},
    {"Set_Batch_Closed", [](Batch& b) { b.Set_Batch_Closed(7, "O'Brien.txt"); },
     {"exec labrack.dbo.Set_Batch_Closed @batch_id = 7, @file_name = 'O''Brien.txt', "
      "@completedBy = 'VB:Set_Batch_Closed'"}},
    {"Get_Batch_Samples", [](Batch& b) { b.Get_Batch_Samples(7, "TI'5", "VEL'MOR", "K'F"); },
     {"exec labrack.dbo.get_batch_samples @batch_id = 7, @lab_code = 'VEL''MOR', "
      "@instrument_id = 'TI''5', @test_group = 'K''F'"}},
    {"get_active_batch", [](Batch& b) { b.get_active_batch("K'F"); },
     {"select  ibl.* from    labrack.dbo.instrument_batch_log ibl (nolock) Where   "
      "ibl.Date_Completed is null and     ibl.[fileName] is null and     test_group = 'K''F' and "
      "    lab_code = 'VELMOR' "}},
    {"Set_BatchFile_Location", [](Batch& b) { b.Set_BatchFile_Location("TI'5", "K'F"); },
     {"select batchfile_location = labrack.dbo.get_batchfile_directory('TI''5', 'K''F')"}},
    {"Save_Batch",
     [](Batch& b) {
         // In the comma lists the apostrophe of O'Neil is dropped, giving ",ONeil,," for the
         // single position. The batch name and the instrument are quoted literals, so their quotes
         // are doubled instead.
         b.Add_New_Batch_Sample(QVariant(), 1, "O'Neil", "SAMPLE", QVariant(), QVariant(),
                                QVariant(), QVariant(), QVariant(), QVariant());
         b.Save_Batch(QVariant(), "Bob's", "TI'5", "KF");
     },
     {"exec labrack.dbo.set_batch_samples    @batch_id = null, @batch_name = 'Bob''s', "
      "@sample_id = ',ONeil,,', @sample_type = ',SAMPLE,,', @weight = ',,,', @emp_num = ',,,', "
      "@instrument_id = 'TI''5', @test_group = 'KF', @lab_code = 'VELMOR'"}},
};

class QuotedValues : public BatchFixture, public ::testing::WithParamInterface<StatementCase> {
};

TEST_P(QuotedValues, AreDoubled)
{
    GetParam().operation(batch);
    EXPECT_EQ(factory.statements, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(EveryQuotedValue, QuotedValues, ::testing::ValuesIn(quotedValueCases));

} // namespace
} // namespace ws::batches
