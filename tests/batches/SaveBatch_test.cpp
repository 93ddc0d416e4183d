/*
 * Tests of Batch::Save_Batch against the fixture's scripted database factory, which records each
 * statement sent and replays answers queued with answer(). A save builds one statement whose
 * position-list parameters carry one comma-separated slot per position, and sentParameter reads
 * those values back out of the first recorded statement. The tests also check when nothing is sent
 * at all. They cover how the database's reply sets the batch id and name or shows an alert, and
 * the session and rack flags a save leaves behind.
 */
#include "BatchFixture.h"

namespace ws::batches {
namespace {

// Column names of the scripted answer that a save reads its result from.
const QStringList SaveColumns = {"ERROR", "MESSAGE", "BATCH_ID", "BATCH_NAME"};

class SaveBatch : public BatchFixture {
protected:
    // Returns the text between "name = " and the next ", @" in the first sent statement, e.g.
    // "',A,,C,,'" for "@sample_id". It relies on another parameter following the named one.
    QString sentParameter(const QString& name) const
    {
        const QString statement = factory.statements.value(0);
        const QString start = name + QStringLiteral(" = ");
        const qsizetype from = statement.indexOf(start) + start.size();
        return statement.mid(from, statement.indexOf(QStringLiteral(", @"), from) - from);
    }
};

struct ListCase {
    const char* name;
    QList<QVariantList> positions; // id, type, weight, employee
    const char* ids;
    const char* types;
    const char* weights;
    const char* employees;
};

// Makes gtest name each parameterised case by its description.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each expected list is an apostrophe and a comma, then every value followed by a comma, then a
// closing comma and apostrophe. For A, an empty position and C this gives "',A,,C,,'", and a blank
// id such as "  " still takes its own empty slot.
const ListCase listCases[] = {
    {"missing id in the middle",
     {{"A", "SAMPLE", "1.5", 7}, {QVariant(), "", QVariant(), QVariant()},
      {"C", "STANDARD", "2.5", 7}},
     "',A,,C,,'", "',SAMPLE,,STANDARD,,'", "',1.5,,2.5,,'", "',7,,7,,'"},
    {"missing id at both ends",
     {{QVariant(), "", QVariant(), QVariant()}, {"B", "SAMPLE", QVariant(), QVariant()},
      {"  ", "", QVariant(), QVariant()}},
     "',,B,,,'", "',,SAMPLE,,,'", "',,,,,'", "',,,,,'"},
    {"a single position", {{"STD5000", "STANDARD", "5.0012", 12}},
     "',STD5000,,'", "',STANDARD,,'", "',5.0012,,'", "',12,,'"},
    {"apostrophes removed and values trimmed",
     {{"O'Neil", "SAMPLE", " 1.5 ", " 7' "}}, "',ONeil,,'", "',SAMPLE,,'", "',1.5,,'",
     "',7,,'"},
};

class PositionListTexts : public SaveBatch, public ::testing::WithParamInterface<ListCase> {
};

// Positions are numbered from 1 in list order, and each row's id, type, weight and employee go to
// addPosition.
TEST_P(PositionListTexts, GiveEveryPositionOneSlot)
{
    int position = 0;
    for (const QVariantList& p : GetParam().positions)
        addPosition(++position, p[0], p[1].toString(), p[2], p[3]);
    batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto");
    ASSERT_EQ(factory.statements.size(), 1);
    EXPECT_EQ(sentParameter("@sample_id"), GetParam().ids);
    EXPECT_EQ(sentParameter("@sample_type"), GetParam().types);
    EXPECT_EQ(sentParameter("@weight"), GetParam().weights);
    EXPECT_EQ(sentParameter("@emp_num"), GetParam().employees);
}

INSTANTIATE_TEST_SUITE_P(Lists, PositionListTexts, ::testing::ValuesIn(listCases));

// For these test groups, which include other letter cases and a leading blank, and for a KF save
// with a null instrument, the save returns false. Nothing is sent and Batch_AllWeighed stays
// unset.
TEST_F(SaveBatch, SendsNothingForTestGroupsWithoutBatches)
{
    addPosition(1, "A", "SAMPLE", "1.5", 7);
    for (const char* group : {"TAN", "tan auto", "TAN AUTO", "TAN Man", "", " KF"})
        EXPECT_FALSE(batch.Save_Batch(14223, "PCT1", "TI005", group)) << group;
    EXPECT_FALSE(batch.Save_Batch(14223, "PCT1", QVariant(), "KF"));
    EXPECT_TRUE(factory.statements.isEmpty());
    EXPECT_FALSE(session.Batch_AllWeighed);
}

// With no positions nothing is sent, and the rack is not reported full.
TEST_F(SaveBatch, SendsNothingForAnEmptyBatch)
{
    EXPECT_FALSE(batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto"));
    EXPECT_TRUE(factory.statements.isEmpty());
    EXPECT_FALSE(batch.is_RackFull());
}

TEST_F(SaveBatch, TakesTheIdAndNameGivenByTheDatabase)
{
    addPosition(1, "A", "SAMPLE", QVariant(), QVariant());
    // The queued reply has error 0, an empty message, then the id and name the batch must take
    // over.
    answer(SaveColumns, {{0, "", 14224, "PCT12012026-01"}});
    // A null id and name are passed, so the batch's new id and name can only come from the reply.
    EXPECT_TRUE(batch.Save_Batch(QVariant(), QVariant(), "TI005", "TAN Auto"));
    EXPECT_EQ(batch.Batch_Id(), QVariant(14224));
    EXPECT_EQ(batch.Batch_Name(), "PCT12012026-01");
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(SaveBatch, ARefusedSaveShowsTheReasonAndKeepsTheOldId)
{
    batch.setBatch_Id(14223);
    batch.setBatch_Name("PCT1");
    addPosition(1, "A", "SAMPLE", QVariant(), QVariant());
    // A nonzero error column makes the save fail. The message is trimmed and shown after the fixed
    // prefix, and the batch keeps its earlier id and name.
    answer(SaveColumns, {{1, "  Batch 14223 is closed.  ", QVariant(), QVariant()}});
    EXPECT_FALSE(batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto"));
    EXPECT_EQ(dialogs.alerts,
              QStringList{"Error occured during save:\r\n\r\nBatch 14223 is closed."});
    EXPECT_EQ(batch.Batch_Id(), QVariant(14223));
    EXPECT_EQ(batch.Batch_Name(), "PCT1");
}

TEST_F(SaveBatch, NoAnswerIsNoSave)
{
    addPosition(1, "A", "SAMPLE", QVariant(), QVariant());
    // A reply carrying an error record with number -1 ends the save with false and leaves the
    // batch id invalid.
    factory.replies.append(db::ScriptedReply{false, true, {{-1, "deadlock"}}, {}, {}});
    EXPECT_FALSE(batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto"));
    EXPECT_FALSE(batch.Batch_Id().isValid());
}

TEST_F(SaveBatch, AllWeighedOnlyWhenEveryPositionHasANumericWeight)
{
    struct Case {
        QVariantList weights;
        bool allWeighed;
    };
    const Case cases[] = {
        {{"1.5", "2"}, true},
        {{"1.5", QVariant()}, false},
        {{"1.5", ""}, false},
        {{"1.5", "heavy"}, false},
        {{" 0.0001 ", "1.0"}, true},
    };
    // The same batch is reused across cases, so the positions and the session flag are reset
    // before each one.
    for (const Case& c : cases) {
        batch.sample().clear();
        session.Batch_AllWeighed = false;
        int position = 0;
        for (const QVariant& weight : c.weights)
            addPosition(++position, "A", "SAMPLE", weight, 7);
        answer(SaveColumns, {{0, "", 14223, "PCT1"}});
        ASSERT_TRUE(batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto"));
        // Batch_AllWeighed is set only when every position's weight is a number. A null, empty or
        // non-numeric weight in any position leaves it false.
        EXPECT_EQ(session.Batch_AllWeighed, c.allWeighed) << c.weights.size();
    }
}

TEST_F(SaveBatch, AWeighedPositionWithoutEmployeeGetsAnEmptyOne)
{
    addPosition(1, "A", "SAMPLE", "1.5", 7);
    // The employee is removed after adding, so it is the save that turns a weighed position's
    // missing employee into an empty, non-null value.
    batch.sample()[0].setEmp_Num(QVariant());
    batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto");
    EXPECT_FALSE(batch.sample()[0].Emp_Num().isNull());
    EXPECT_EQ(batch.sample()[0].Emp_Num().toString(), "");
}

TEST_F(SaveBatch, RackFullWhenExactlyOnePositionIsEmpty)
{
    struct Case {
        QVariantList ids;
        bool full;
    };
    const Case cases[] = {
        {{"A", QVariant(), "C"}, true},
        {{"A", "B", "C"}, false},
        {{QVariant(), " ", "C"}, false},
    };
    // A rack counts as full when exactly one position has an empty id. A blank id counts as empty,
    // so the case with two empty positions is not full, and neither is a rack with no empty one.
    for (const Case& c : cases) {
        batch.sample().clear();
        int position = 0;
        for (const QVariant& id : c.ids)
            addPosition(++position, id, "SAMPLE", QVariant(), QVariant());
        batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto");
        EXPECT_EQ(batch.is_RackFull(), c.full);
    }
}

// "1,5" contains the list separator and would add a slot to every list. The save is refused before
// anything is sent, and the alert names position 2.
TEST_F(SaveBatch, RefusesAValueThatWouldShiftThePositions)
{
    addPosition(1, "A", "SAMPLE", "1.5", 7);
    addPosition(2, "B", "SAMPLE", "1,5", 7);
    EXPECT_FALSE(batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto"));
    EXPECT_TRUE(factory.statements.isEmpty());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].contains("position 2")) << dialogs.alerts[0].toStdString();
}

} // namespace
} // namespace ws::batches
