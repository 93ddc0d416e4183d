/*
 * Checks how Batch reads the scripted database's answers. answer(columns, rows) sets what the next
 * statement gets back, factory.statements records what was sent, and dialogs.alerts records what
 * was shown. Deletion and closing succeed on ERROR 0 or below and otherwise show the trimmed
 * MESSAGE. Batch ids and positions that are not whole numbers are refused before any statement is
 * sent. Loading replaces the positions in memory with the usable rows and hands every row back.
 */
#include "BatchFixture.h"

namespace ws::batches {
namespace {

const QStringList ErrorColumns = {"ERROR", "MESSAGE"};
const QStringList SampleColumns = {"ERROR",       "MESSAGE",     "BATCH_ID", "POSITION",
                                   "SAMPLE_ID",   "SAMPLE_TYPE", "WEIGHT",   "KV40_ACTUAL",
                                   "KV40_FLUID",  "EXTRA",       "EXTRA_1"};

using BatchAnswers = BatchFixture;

TEST_F(BatchAnswers, DeletingAPositionEmptiesItInMemory)
{
    for (int p = 1; p <= 3; ++p)
        addPosition(p, QString::number(100 + p), "SAMPLE", "1.5", 7);
    answer(ErrorColumns, {{0, ""}});
    EXPECT_TRUE(batch.Del_Sample_Position(14223, 2));
    // Index 1 holds position 2; its number stays and only its contents are emptied.
    const Samples& emptied = batch.sample()[1];
    EXPECT_EQ(emptied.Position(), 2);
    EXPECT_EQ(emptied.Sample_ID().toString(), "");
    EXPECT_EQ(emptied.Weight().toString(), "");
    EXPECT_EQ(batch.sample()[0].Sample_ID().toString(), "101");
    EXPECT_EQ(batch.sample()[2].Sample_ID().toString(), "103");
}

TEST_F(BatchAnswers, ARefusedDeletionShowsTheReasonAndKeepsThePosition)
{
    addPosition(1, "101", "SAMPLE", "1.5", 7);
    // ERROR 1 refuses the deletion, and the MESSAGE is shown without its surrounding blanks.
    answer(ErrorColumns, {{1, " Position 1 is weighed. "}});
    EXPECT_FALSE(batch.Del_Sample_Position(14223, 1));
    EXPECT_EQ(dialogs.alerts, QStringList{"Position 1 is weighed."});
    EXPECT_EQ(batch.sample()[0].Sample_ID().toString(), "101");
}

TEST_F(BatchAnswers, ADeletionWithoutAnswerFails)
{
    addPosition(1, "101", "SAMPLE", "1.5", 7);
    // Nothing is scripted, so the deletion gets no row and fails without changing memory.
    EXPECT_FALSE(batch.Del_Sample_Position(14223, 1));
    EXPECT_EQ(batch.sample()[0].Sample_ID().toString(), "101");
}

TEST_F(BatchAnswers, ADeletedPositionOutsideMemoryTouchesNothingThere)
{
    addPosition(1, "101", "SAMPLE", "1.5", 7);
    answer(ErrorColumns, {{0, ""}});
    // Memory holds only position 1, so the accepted deletion of position 5 succeeds and changes
    // nothing there.
    EXPECT_TRUE(batch.Del_Sample_Position(14223, 5));
    EXPECT_EQ(batch.sample()[0].Sample_ID().toString(), "101");
}

TEST_F(BatchAnswers, UnquotedValuesMustBeWholeNumbers)
{
    struct Case {
        const char* name;
        std::function<bool(Batch&)> operation;
    };
    // Text, a decimal or an empty value as batch id or position is refused with exactly one alert.
    const Case cases[] = {
        {"batch id of a deletion",
         [](Batch& b) { return b.Del_Sample_Position("1; delete x", 2); }},
        {"position of a deletion",
         [](Batch& b) { return b.Del_Sample_Position(14223, "2 or 1=1"); }},
        {"empty batch id of a deletion",
         [](Batch& b) { return b.Del_Sample_Position(QVariant(), 2); }},
        {"decimal position", [](Batch& b) { return b.Del_Sample_Position(14223, "2.5"); }},
        {"batch id of a closing", [](Batch& b) { return b.Set_Batch_Closed("7 --", "b.txt"); }},
        {"empty batch id of a closing", [](Batch& b) { return b.Set_Batch_Closed("", "b.txt"); }},
    };
    for (const Case& c : cases) {
        dialogs.alerts.clear();
        EXPECT_FALSE(c.operation(batch)) << c.name;
        EXPECT_EQ(dialogs.alerts.size(), 1) << c.name;
    }
    // Checked after all cases: none of them sent a statement.
    EXPECT_TRUE(factory.statements.isEmpty());
}

TEST_F(BatchAnswers, ClosingNeedsAFileName)
{
    // A null, empty or blank file name is refused silently, with no statement and no alert.
    for (const QVariant& name : {QVariant(), QVariant(""), QVariant("   ")})
        EXPECT_FALSE(batch.Set_Batch_Closed(14223, name));
    EXPECT_TRUE(factory.statements.isEmpty());
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(BatchAnswers, ClosingFollowsTheAnswer)
{
    struct Case {
        QList<QVariantList> rows;
        bool closed;
        QStringList alerts;
    };
    // ERROR -1 succeeds just as 0 does. ERROR 2 fails and shows its trimmed MESSAGE. No row at all
    // fails without an alert.
    const Case cases[] = {
        {{{0, ""}}, true, {}},
        {{{-1, "nothing to do"}}, true, {}},
        {{{2, " Batch already closed "}}, false, {"Batch already closed"}},
        {{}, false, {}},
    };
    for (const Case& c : cases) {
        dialogs.alerts.clear();
        answer(ErrorColumns, c.rows);
        EXPECT_EQ(batch.Set_Batch_Closed(14223, "/exports/TAN/b.txt"), c.closed);
        EXPECT_EQ(dialogs.alerts, c.alerts);
    }
}

TEST_F(BatchAnswers, LoadingABatchReplacesThePositionsAndHandsTheRowsBack)
{
    addPosition(1, "old", "SAMPLE", "9.9", 7);
    // Row 2 has ERROR 3 and is left out of memory. Row 3 has no sample and becomes an empty
    // position with null fields. Strings are trimmed, and the weight 1.5 is kept as the text
    // "1.5".
    answer(SampleColumns,
               {{0, "", 14223, 1, " 101 ", " SAMPLE ", 1.5, 40.1, 41.2, " x ", " y "},
                {3, "position unreadable", 14223, 2, "bad", "SAMPLE", QVariant(), QVariant(),
                 QVariant(), QVariant(), QVariant()},
                {0, "", 14223, 3, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                 QVariant(), QVariant()}});
    db::Recordset rows = batch.Get_Batch_Samples(14223, "TI005", "VELMOR", "TAN Auto");

    ASSERT_EQ(batch.sample().size(), 2);
    // The last field, 1234, matches the fixture's operator number, since these rows have no
    // EMP_NUM column.
    EXPECT_EQ(fieldsOf(batch.sample()[0]),
              (QVariantList{14223, 1, "101", "SAMPLE", "1.5", 40.1, 41.2, "x", "y", 1234}));
    const Samples& empty = batch.sample()[1];
    EXPECT_EQ(empty.Position(), 3);
    EXPECT_TRUE(empty.Sample_ID().isNull());
    EXPECT_TRUE(empty.Weight().isNull());
    EXPECT_TRUE(empty.Emp_Num().isNull());

    QList<int> positions;
    for (; !rows.eof(); rows.moveNext())
        positions.append(rows.field("position").toInt());
    // The rows handed back are not filtered: positions 1, 2 and 3 all come back, read from the
    // first row.
    EXPECT_EQ(positions, (QList<int>{1, 2, 3}));
}

TEST_F(BatchAnswers, LoadingABatchWithoutRowsKeepsThePositions)
{
    addPosition(1, "101", "SAMPLE", "1.5", 7);
    // Columns but no rows leave the old positions in place.
    answer(SampleColumns, {});
    db::Recordset rows = batch.Get_Batch_Samples(14223, "TI005", "VELMOR", "TAN Auto");
    EXPECT_TRUE(rows.eof());
    ASSERT_EQ(batch.sample().size(), 1);
    EXPECT_EQ(batch.sample()[0].Sample_ID(), QVariant("101"));
}

TEST_F(BatchAnswers, TheExportFolderComesFromTheDatabase)
{
    batch.setExport_Dir("/old/");
    // The reply carries error 5701 beside its row, yet the folder is still taken and nothing is
    // shown.
    factory.replies.append(db::ScriptedReply{false, false, {{5701, "Changed database context"}},
                                             {"batchfile_location"}, {{"/exports/TBN/"}}});
    EXPECT_TRUE(batch.Set_BatchFile_Location("TI002", "TBN"));
    EXPECT_EQ(batch.Export_Dir(), "/exports/TBN/");
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << "errors of this lookup are not shown";

    // Neither an empty answer nor a null folder changes Export_Dir, and both report false.
    const QList<QList<QVariantList>> noFolder = {{}, {{QVariant()}}};
    for (const QList<QVariantList>& rows : noFolder) {
        answer({"batchfile_location"}, rows);
        EXPECT_FALSE(batch.Set_BatchFile_Location("TI002", "TBN"));
        EXPECT_EQ(batch.Export_Dir(), "/exports/TBN/");
    }
}

TEST_F(BatchAnswers, ASampleIsRemovedWhenTheLaboratorySaysDone)
{
    struct Case {
        QList<QVariantList> rows;
        bool removed;
    };
    // LAB_STATUS is trimmed before the comparison, so " DONE " matches "DONE".
    for (const Case& c : {Case{{{" DONE "}}, true}, Case{{{"OPEN"}}, false}, Case{{}, false}}) {
        answer({"LAB_STATUS"}, c.rows);
        EXPECT_EQ(batch.Remove_Sample("TBN", "123456", "DONE"), c.removed);
    }
}

TEST_F(BatchAnswers, DebugModeRemovesNothing)
{
    // In debug mode Remove_Sample reports success without sending anything.
    session.DebugMode = true;
    EXPECT_TRUE(batch.Remove_Sample("TBN", "123456", "DONE"));
    EXPECT_TRUE(factory.statements.isEmpty());
}

TEST_F(BatchAnswers, ActiveBatchesAreHandedBackUnread)
{
    answer({"BATCH_ID", "BATCH"}, {{14223, "PCT1"}, {14224, "PCT2"}});
    db::Recordset rows = batch.get_active_batch("TAN Auto");
    ASSERT_FALSE(rows.eof());
    EXPECT_EQ(rows.text("BATCH"), "PCT1");
    rows.moveNext();
    EXPECT_EQ(rows.text("BATCH"), "PCT2");
}

} // namespace
} // namespace ws::batches
