/*
 * Drives the whole station through batch work for the KF, TAN and TBN groups: choosing a group,
 * opening a waiting sample from the rack, working the batch form through hooks queued in
 * onBatchForm, then weighing and reading back what the laboratory database stored. Each queued
 * hook works the next batch form shown, so a hook is queued before the click that shows its form.
 * Scripted answers for key input, yes/no questions and the titrator choice are set before the
 * action that asks. Injected time-outs stay until the faults are cleared, which lets the tests
 * cover failed reads and saves and what the next start does about them.
 */
#include "support/TimeoutAlert.h"
#include "StationFixture.h"

#include "core/Session.h"
#include "core/commonModule.h"
#include "labdb/LabFault.h"
#include "ui/Shape.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>

namespace ws::station::test {
namespace {

// The question text is looked for in dialogs.questions to tell whether the import file was offered
// at all.
const QString ImportQuestion = QStringLiteral("Do you want to create instrument import file?");
// A position label holds a line break before its ID, so expected label texts are built from this.
const QString NewLine = QStringLiteral("\r\n");

// The whole station with the KF group chosen; the demo laboratory has one open KF batch with the
// blank and two weighed samples of rack VEL-KF-0001.
class Station_Batch : public StationFixture {
protected:
    void SetUp() override
    {
        // Every test starts with the station running and an operator logged in, before any group
        // is chosen.
        StationFixture::SetUp();
        start();
        loginVerified();
    }

    void chooseKf()
    {
        chooseGroup("KF");
        // Choosing the group makes the station open a batch; the check stops the test early when
        // no stored batch is active.
        openBatch = session.Curr_BatchId;
        ASSERT_TRUE(openBatch.toString().toInt() > 0);
    }

    QString batchName(const QVariant& id)
    {
        // Read back from the log, so expected alert texts carry the stored name.
        return stored("SELECT BATCH FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {id}).toString();
    }

    QVariant storedPosition(const char* column, const QVariant& batchId, int position)
    {
        // The column is spliced into the statement text because a placeholder cannot name a
        // column; the batch ID and position are bound. Positions here start at 1, one above the
        // form's index.
        return stored(QStringLiteral("SELECT %1 FROM labrack_batch_samples WHERE BATCH_ID = ? AND POSITION = ?")
                          .arg(QLatin1String(column)),
                      {batchId, position});
    }

    // Opens the next waiting sample of the rack; the batch form is worked by act.
    QString openSample(std::function<void(BatchForm&)> act)
    {
        // The expectation reports a rack with no waiting position.
        const int index = firstPosition("READY");
        EXPECT_GE(index, 0);
        // Queued before the click because the click itself shows the batch form.
        onBatchForm.append(std::move(act));
        rack().lbl_Sample_Click(index);
        // The work order of the opened position is returned for comparing with what gets stored.
        return workOrder(index);
    }

    // The KF standard, placed in the first free position, then "Save to File" of the placing frame.
    void placeStandardForExport()
    {
        onBatchForm.append([this](BatchForm& form) {
            // A standard has no Single button, and "Save to File" appears only once the standard
            // is appended as the batch's last item.
            EXPECT_FALSE(form.cmd_Single->isVisible());
            EXPECT_EQ(form.shp_SampleID->fillColor(), BatchForm::StandardColour);
            EXPECT_EQ(form.cmd_saveFile->text(), "Close");
            form.cmd_Append_Click();
            EXPECT_EQ(form.shp_pos[form.Placed_Index]->fillColor(), BatchForm::StandardColour);
            EXPECT_EQ(form.cmd_saveFile->text(), "Save to File");
            EXPECT_FALSE(form.cmd_saveNow->isHidden()); // on the editing frame
            form.cmd_saveFile_Click();
        });
        // The first standard is STD5000; once it is placed after the weighed samples, the station
        // counts the batch as all weighed.
        test().img_std_Click(0);
        EXPECT_EQ(session.Curr_SampleId, "STD5000");
        EXPECT_TRUE(session.Batch_AllWeighed);
    }

    // The export folder is named after the KF instrument, TI006.
    QString exportFolder() const { return home.filePath(QStringLiteral("batchfiles/TI006")); }

    // Every statement holding this text times out until the faults are cleared.
    void timeOut(const QString& statement)
    {
        // The fault matches any statement holding the text, so every such call times out until
        // lab->faults() is cleared.
        labdb::LabFault fault = labdb::LabFault::withDefaults(labdb::LabFault::Timeout);
        fault.match = statement;
        lab->faults().add(fault);
    }

    QVariant openBatch;
};

TEST_F(Station_Batch, OpensTheActiveKfBatchAndPlacesTheSampleAtATouchedFreePosition)
{
    chooseKf();
    const QString order = openSample([&](BatchForm& form) {
        EXPECT_EQ(form.objectName(), "Form_Batch_KF");
        EXPECT_EQ(form.lbl_Batch->text(), "KF Batch processing");
        EXPECT_TRUE(form.frame_actions[0]->isVisible());
        EXPECT_FALSE(form.frame_actions[1]->isVisible());
        EXPECT_TRUE(form.lbl_LabNumber->isVisible());
        EXPECT_FALSE(form.cmd_switch->isVisible());
        EXPECT_EQ(session.Batch_Mode, "DEFAULT");
        EXPECT_EQ(session.Curr_Instrument, "TI006");
        EXPECT_EQ(session.Curr_SampleType, "SAMPLE");
        EXPECT_TRUE(form.cmd_Single->isVisible());
        EXPECT_EQ(form.lbl_LabNumber->text(), " " + session.Curr_SampleId);
        // The demo laboratory has one open KF batch, so the list holds only that one.
        EXPECT_EQ(form.cbo_Batch->count(), 1);
        EXPECT_EQ(form.cbo_Batch->currentText(), batchName(openBatch));
        // The stored positions: the blank, two samples, the rest empty.
        EXPECT_EQ(form.lbl_Sample[0]->text(), NewLine + "BLANK");
        EXPECT_EQ(form.shp_pos[0]->fillColor(), BatchForm::BlankColour);
        EXPECT_EQ(form.lbl_Sample[1]->text(), NewLine + "00101001");
        EXPECT_EQ(form.shp_pos[1]->property("tag").toString(), "SAMPLE");
        EXPECT_EQ(form.shp_pos[1]->fillColor(), BatchForm::SampleColour);
        EXPECT_EQ(form.shp_wo[1]->fillColor(), BatchForm::SampleColour);
        EXPECT_EQ(form.lbl_Sample[3]->text(), "");
        EXPECT_EQ(form.shp_pos[3]->property("tag").toString(), "EMPTY");
        EXPECT_EQ(form.shp_pos[3]->fillColor(), BatchForm::EmptyColour);
        // The KF form holds 35 positions, indices 0 to 34.
        EXPECT_EQ(station->batch().sample().size(), 35);
        // Index 0 holds the blank and indices 1 and 2 the samples, so index 3 is the first free
        // one.
        EXPECT_EQ(form.First_Empty_Position(), 3);
        EXPECT_EQ(form.cmd_saveFile->text(), "Close");
        EXPECT_TRUE(form.cmd_saveNow->isHidden());
        EXPECT_FALSE(form.cmd_Ok->isVisible());

        form.lbl_Sample_Click(1); // occupied: nothing happens
        EXPECT_EQ(form.Placed_Index, -1);
        EXPECT_FALSE(form.cmd_Ok->isVisible());

        // Index 5 is free: the item is placed there and Curr_BatchPos, counted from 1, becomes 6.
        form.lbl_Sample_Click(5);
        EXPECT_EQ(form.Placed_Index, 5);
        EXPECT_EQ(form.lbl_Sample[5]->text(), NewLine + " " + session.Curr_SampleId);
        EXPECT_EQ(form.shp_pos[5]->property("tag").toString(), "SAMPLE");
        EXPECT_EQ(form.shp_pos[5]->fillColor(), BatchForm::SampleColour);
        EXPECT_EQ(session.Curr_BatchPos.toInt(), 6);
        EXPECT_TRUE(form.cmd_Ok->isVisible());
        EXPECT_TRUE(form.cmd_save_batch->isVisible());
        EXPECT_EQ(form.cmd_Append->text(), "Undo");
        // The placement is made in the station's batch model at once, before any database write.
        EXPECT_EQ(station->batch().sample()[5].Sample_ID().toString(), session.Curr_SampleId);
        // Ok keeps the placement; the database is written only by the weighing.
        form.cmd_Ok_Click();
    });
    EXPECT_EQ(batchFormsShown, QStringList{"Form_Batch_KF"});
    EXPECT_TRUE(session.Batch_Active);
    EXPECT_EQ(session.Batch_Mode, "");
    ASSERT_NE(session.Curr_PosIndex, -1);

    // The weight stores the item at position 6, the touched index 5 plus one; position 4 stays
    // empty.
    weigh("1.0500");
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 6).toString(), order);
    EXPECT_EQ(storedPosition("SAMPLE_TYPE", openBatch, 6).toString(), "SAMPLE");
    EXPECT_EQ(storedPosition("WEIGHT", openBatch, 6).toString().trimmed(), "1.0500");
    EXPECT_EQ(storedPosition("EMP_NUM", openBatch, 6).toString(), "1001");
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 4).toString(), "");
    // The batch does not end with a standard, so it is not all weighed and the import file is not
    // offered.
    EXPECT_FALSE(session.Batch_AllWeighed);
    EXPECT_FALSE(dialogs.questions.contains(ImportQuestion));
}

TEST_F(Station_Batch, AppendTakesTheFirstFreePositionUndoAndTouchesMoveTheItem)
{
    chooseKf();
    openSample([&](BatchForm& form) {
        // Append takes the first free index, 3, which is position 4.
        form.cmd_Append_Click();
        EXPECT_EQ(form.Placed_Index, 3);
        EXPECT_EQ(session.Curr_BatchPos.toInt(), 4);
        EXPECT_TRUE(form.cmd_Ok->isVisible());

        // The same button now reads "Undo" and takes the item back: the position, the model and
        // Curr_BatchPos are all cleared.
        form.cmd_Append_Click(); // "Undo"
        EXPECT_EQ(form.Placed_Index, -1);
        EXPECT_EQ(form.lbl_Sample[3]->text(), "");
        EXPECT_EQ(form.shp_pos[3]->property("tag").toString(), "EMPTY");
        EXPECT_EQ(form.shp_pos[3]->fillColor(), BatchForm::EmptyColour);
        EXPECT_EQ(form.cmd_Append->text(), "Append");
        EXPECT_FALSE(form.cmd_save_batch->isVisible());
        EXPECT_FALSE(form.cmd_Ok->isVisible());
        EXPECT_TRUE(session.Curr_BatchPos.isNull());
        EXPECT_EQ(station->batch().sample()[3].Sample_ID().toString(), "");

        // A second touch moves the item: index 7 is emptied again and index 8 (position 9) holds
        // it.
        form.lbl_Sample_Click(7);
        form.lbl_Sample_Click(8);
        EXPECT_EQ(form.Placed_Index, 8);
        EXPECT_EQ(form.lbl_Sample[7]->text(), "");
        EXPECT_EQ(form.shp_pos[7]->fillColor(), BatchForm::EmptyColour);
        EXPECT_EQ(station->batch().sample()[7].Sample_ID().toString(), "");
        EXPECT_EQ(station->batch().sample()[8].Sample_ID().toString(), session.Curr_SampleId);
        EXPECT_EQ(session.Curr_BatchPos.toInt(), 9);
        // "Close" leaves the item unweighed.
        form.cmd_saveFile_Click();
    });
    // "Close" drops the batch and the whole selection, so nothing is left to weigh.
    EXPECT_FALSE(session.Batch_Active);
    EXPECT_EQ(session.Curr_PosIndex, -1);
    EXPECT_EQ(session.Curr_SampleId, "");
}

TEST_F(Station_Batch, SingleSampleIsWeighedOutsideAnyBatch)
{
    chooseKf();
    const QString order = openSample([&](BatchForm& form) {
        // The placement is made first; Single then drops it along with the batch.
        form.lbl_Sample_Click(4);
        form.cmd_Single_Click();
    });
    EXPECT_TRUE(session.Curr_BatchId.isNull());
    EXPECT_TRUE(session.Curr_BatchPos.isNull());
    EXPECT_EQ(session.Curr_BatchName.toString(), "");
    weigh("1.1100");
    // The result table holds the weight with three decimals, while the batch table keeps four, as
    // in "1.0500".
    EXPECT_EQ(storedWeight(order, "KF").toString().trimmed(), "1.110");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM labrack_batch_samples WHERE SAMPLE_ID = ?", {order}).toInt(), 0);
}

TEST_F(Station_Batch, StandardLastOffersTheFileWhichIsWrittenAndTheBatchClosed)
{
    chooseKf();
    // The sample takes position 4 and the standard then position 5.
    const QString order = openSample(&StationFixture::appendToTheBatch);
    weigh("1.2000");
    placeStandardForExport();
    const QString name = batchName(openBatch);
    // The scripted answer to the import question; the expectations below show it taken as the
    // answer that writes the file.
    dialogs.yesNoAnswers = {6};
    weigh("1.0005");
    EXPECT_EQ(dialogs.questions.last(),
              ImportQuestion + "\r\n\r\nBatch " + name + " goes to instrument TI006 (KF).");
    EXPECT_EQ(dialogs.alerts, QStringList{"The import file \"00101001.csv\" is written in the folder \""
                                          + exportFolder() + "/\" and batch " + name + " is closed."});

    const QString file = QDir(exportFolder()).filePath("00101001.csv");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file.toStdString();
    // One row per stored position in order: the blank, the two stored samples, this test's sample
    // and the standard last.
    EXPECT_EQ(written.readAll(), QByteArray("774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g\r\n"
                                            "774 - Coulometer - water content,2,00101001,155,,,,,,,1.0234,g\r\n"
                                            "774 - Coulometer - water content,3,00101002,155,,,,,,,1.0234,g\r\n"
                                            "774 - Coulometer - water content,4,")
                                     + order.toLatin1()
                                     + ",155,,,,,,,1.2000,g\r\n"
                                       "774 - Coulometer - water content,5,STD5000,155,,,,,,,1.0005,g\r\n");
    // A stored file name and a completion date mark the batch closed; the session then leaves it.
    EXPECT_EQ(stored("SELECT fileName FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {openBatch}).toString(),
              file);
    EXPECT_FALSE(stored("SELECT DATE_COMPLETED FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {openBatch})
                     .isNull());
    EXPECT_EQ(session.Curr_BatchId.toString(), "");
    EXPECT_EQ(session.Curr_BatchName.toString(), "");
    EXPECT_FALSE(session.Batch_AllWeighed);
}

TEST_F(Station_Batch, AMissingExportFolderIsToldAndTheBatchStaysOpen)
{
    chooseKf();
    openSample(&StationFixture::appendToTheBatch);
    weigh("1.2000");
    placeStandardForExport();
    // The folder is removed after the standard is placed, so only the writing of the file can
    // fail.
    ASSERT_TRUE(QDir(exportFolder()).removeRecursively());
    dialogs.yesNoAnswers = {6};
    weigh("1.0005");
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first(), "The import file was not written: the export folder \"" + exportFolder()
                                          + "/\" does not exist or cannot be reached. The batch stays open.");
    // No file name is stored, so the batch stays open.
    EXPECT_TRUE(stored("SELECT fileName FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {openBatch}).isNull());
    EXPECT_EQ(session.Curr_BatchId, openBatch);
    // The weighing itself is kept.
    EXPECT_EQ(storedPosition("WEIGHT", openBatch, 5).toString().trimmed(), "1.0005");
}

TEST_F(Station_Batch, ANewBatchStartsWithTheBlankAndIsCreatedByTheFirstWeight)
{
    chooseKf();
    // The typed name has surrounding spaces; the batch takes it trimmed.
    dialogs.keyInputAnswers = {{true, false, "  KF EXTRA 1 "}};
    openSample([&](BatchForm& form) {
        // A new batch gets no ID until its first weight is saved; until then it holds only its
        // name and a blank at index 0.
        form.cmd_Batch_Click(0);
        EXPECT_EQ(dialogs.prompts.last(), "Enter Batch Name");
        EXPECT_TRUE(session.Curr_BatchId.isNull());
        EXPECT_EQ(session.Curr_BatchName.toString(), "KF EXTRA 1");
        EXPECT_EQ(form.cbo_Batch->count(), 2);
        EXPECT_EQ(form.cbo_Batch->currentText(), "KF EXTRA 1");
        EXPECT_EQ(form.lbl_Sample[0]->text(), NewLine + "BLANK");
        EXPECT_EQ(form.shp_pos[0]->property("tag").toString(), "BLANK");
        EXPECT_EQ(form.lbl_Sample[1]->text(), "");
        const batches::Samples& blank = station->batch().sample().first();
        EXPECT_EQ(blank.Sample_ID().toString(), "BLANK");
        EXPECT_EQ(blank.Sample_Type(), "BLANK");
        // The blank carries a fixed weight of "1.0" and the operator number 1001.
        EXPECT_EQ(blank.Weight().toString(), "1.0");
        EXPECT_EQ(blank.Emp_Num().toInt(), 1001);
        // The blank takes index 0, so Append places the sample at index 1.
        form.cmd_Append_Click();
        EXPECT_EQ(form.Placed_Index, 1);
        form.cmd_Ok_Click();
    });
    weigh("0.9000");
    const QVariant created = session.Curr_BatchId;
    // The first weight creates the batch, with a new ID, the blank at position 1 and the sample at
    // position 2.
    ASSERT_NE(created.toString().toInt(), openBatch.toInt());
    EXPECT_EQ(batchName(created), "KF EXTRA 1");
    EXPECT_EQ(storedPosition("SAMPLE_ID", created, 1).toString(), "BLANK");
    EXPECT_EQ(storedPosition("WEIGHT", created, 1).toString(), "1.0");
    EXPECT_EQ(storedPosition("WEIGHT", created, 2).toString().trimmed(), "0.9000");
}

TEST_F(Station_Batch, RenameNamesTheBatchAtItsNextSave)
{
    chooseKf();
    dialogs.keyInputAnswers = {{true, false, "KF MORNING"}};
    openSample([&](BatchForm& form) {
        // The second button renames the current batch in place: the list keeps one entry and the
        // ID stays; the stored name changes only when the batch is next saved.
        form.cmd_Batch_Click(1);
        EXPECT_EQ(form.cbo_Batch->currentText(), "KF MORNING");
        EXPECT_EQ(form.cbo_Batch->count(), 1);
        EXPECT_EQ(session.Curr_BatchId, openBatch);
        form.cmd_Append_Click();
        form.cmd_Ok_Click();
    });
    EXPECT_EQ(session.Curr_BatchName.toString(), "KF MORNING");
    weigh("1.0100");
    EXPECT_EQ(batchName(openBatch), "KF MORNING");
    EXPECT_EQ(session.Curr_BatchId, openBatch);
}

// Each case is a name that must be refused.
struct RefusedName {
    const char* typed;
};

// Lets the test framework print the typed name of a case.
void PrintTo(const RefusedName& c, std::ostream* os) { *os << c.typed; }

class Station_BatchName : public Station_Batch, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(Station_BatchName, ThatWouldLeaveTheExportFolderIsRefusedAndTheBatchKeepsItsName)
{
    chooseKf();
    const QString before = session.Curr_BatchName.toString();
    const QString typed = QString::fromLatin1(GetParam().typed);
    // The new-batch and the rename button refuse the same names.
    for (int button : {0, 1}) {
        dialogs.keyInputAnswers = {{true, false, typed}};
        onBatchForm.append([&](BatchForm& form) {
            form.cmd_Batch_Click(button);
            EXPECT_EQ(form.cbo_Batch->count(), 1);
            EXPECT_EQ(form.cbo_Batch->currentText(), before);
            form.cmd_Exit_Click();
        });
        // The edit view shows the form; the queued hook leaves it with Exit.
        test().OpenBatch("EDIT");
        EXPECT_EQ(dialogs.alerts.last(), "The batch name \"" + typed
                                             + "\" was not taken: a batch name must not contain \"/\", \"\\\" or "
                                               "\"..\". The batch keeps its name.");
        EXPECT_EQ(session.Curr_BatchName.toString(), before);
        EXPECT_EQ(session.Curr_BatchId, openBatch);
    }
    EXPECT_EQ(batchName(openBatch), before);
}

// Named by index, since the names hold characters not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Names, Station_BatchName,
                         ::testing::Values(RefusedName{"KF/01"}, RefusedName{"KF\\01"}, RefusedName{"..KF"}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(Station_Batch, EditModeDeletesTheTouchedPosition)
{
    chooseKf();
    onBatchForm.append([&](BatchForm& form) {
        EXPECT_FALSE(form.frame_actions[0]->isVisible());
        EXPECT_TRUE(form.frame_actions[1]->isVisible());
        EXPECT_FALSE(form.lbl_Batch->isVisible());
        EXPECT_FALSE(form.lbl_LabNumber->isVisible());
        EXPECT_FALSE(form.shp_SampleID->isVisible());
        // Touching an empty position selects nothing, and deleting then leaves the form open.
        form.lbl_Sample_Click(5); // empty: nothing to delete
        EXPECT_EQ(form.lbl_woDel->text(), "");
        form.cmd_woDel_Click();
        EXPECT_TRUE(form.isVisible());
        // Index 2 is position 3, which holds 00101002.
        form.lbl_Sample_Click(2);
        EXPECT_EQ(form.lbl_woDel->text(), NewLine + "00101002");
        EXPECT_EQ(session.Curr_BatchPos.toInt(), 3);
        form.cmd_woDel_Click();
    });
    // The batch button must be on for the click to open the edit view.
    ASSERT_EQ(test().img_Batch->property("tag").toString(), "ON");
    test().img_Batch_Click();
    // Only the touched position is emptied; position 2 keeps its sample, and the selection and
    // mode are cleared.
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 3).toString(), "");
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 2).toString(), "00101001");
    EXPECT_TRUE(session.Curr_BatchPos.isNull());
    EXPECT_EQ(session.Batch_Mode, "");
}

TEST_F(Station_Batch, AFailedDeletionLeavesTheFormOpen)
{
    chooseKf();
    onBatchForm.append([&](BatchForm& form) {
        form.lbl_Sample_Click(2);
        // Another station closes the batch meanwhile.
        lab->sql().exec("UPDATE labrack_instrument_batch_log SET fileName = 'x.csv' WHERE BATCH_ID = ?", {openBatch});
        form.cmd_woDel_Click();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(dialogs.alerts.last(), "Batch " + batchName(openBatch) + " is closed and cannot be changed.");
        form.cmd_Exit_Click();
    });
    test().OpenBatch("EDIT");
    // The refused deletion leaves position 3 as it was.
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 3).toString(), "00101002");
}

TEST_F(Station_Batch, ChoosingAnotherBatchShowsItsPositionsAndTakesItsName)
{
    // A second open KF batch with one standard.
    batches::Batch other(db, session, dialogs, [] { return qint16(1001); });
    other.Add_New_Batch_Sample(QVariant(), 1, "STD5000", "STANDARD", "1.0001", {}, {}, {}, {}, 1001);
    ASSERT_TRUE(other.Save_Batch(QVariant(), "KF SECOND", "TI006", "KF"));
    chooseGroup("KF");
    // The station opens the open TI006 batch with the lowest ID, the one that existed before the
    // test.
    const QVariant firstId =
        stored("SELECT MIN(BATCH_ID) FROM labrack_instrument_batch_log WHERE INSTRUMENT_ID = 'TI006' AND fileName IS NULL");
    const QString firstName = batchName(firstId);
    openSample([&](BatchForm& form) {
        ASSERT_EQ(form.cbo_Batch->count(), 2);
        EXPECT_EQ(form.cbo_Batch->currentText(), firstName);
        // A placement made before switching is dropped when another batch is chosen.
        form.lbl_Sample_Click(6);
        form.cbo_Batch->setCurrentIndex(1);
        // The positions are rebuilt from the chosen batch, and the session takes its ID and name.
        form.cbo_Batch_Click();
        EXPECT_EQ(session.Curr_BatchId, other.Batch_Id());
        EXPECT_EQ(session.Curr_BatchName.toString(), "KF SECOND");
        EXPECT_EQ(form.Placed_Index, -1);
        EXPECT_TRUE(session.Curr_BatchPos.isNull());
        EXPECT_EQ(form.lbl_Sample[1]->text(), "");
        EXPECT_EQ(form.lbl_Sample[6]->text(), "");
        EXPECT_EQ(form.shp_pos[2]->fillColor(), BatchForm::EmptyColour);
        EXPECT_EQ(form.lbl_Sample[0]->text(), NewLine + "BLANK");
        EXPECT_EQ(station->batch().sample()[1].Sample_ID().toString(), "");
        form.cmd_Append_Click();
        form.cmd_Ok_Click();
    });
    // The weight saves the chosen batch under its own name; neither batch is renamed.
    weigh("1.1000");
    EXPECT_EQ(session.Curr_BatchId, other.Batch_Id());
    EXPECT_EQ(batchName(other.Batch_Id()), "KF SECOND");
    EXPECT_EQ(batchName(firstId), firstName);
}

TEST_F(Station_Batch, APositionTakenInAnEarlierShowingTakesNoOtherWeight)
{
    chooseKf();
    openSample(&StationFixture::appendToTheBatch);
    weigh("1.2000");
    // The standard goes to position 5 and is weighed: the batch now ends with a standard.
    onBatchForm.append(&StationFixture::appendToTheBatch);
    test().img_std_Click(0);
    weigh("1.0005");
    ASSERT_EQ(storedPosition("SAMPLE_ID", openBatch, 5).toString(), "STD5000");
    // The next sample is not placed; "Save to File" is offered and taken.
    const QString order = openSample([](BatchForm& form) {
        EXPECT_EQ(form.cmd_saveFile->text(), "Save to File");
        form.cmd_saveFile_Click();
    });
    // No position is chosen, so the weight goes only to the result table and the stored standard
    // keeps its weight.
    EXPECT_TRUE(session.Curr_BatchPos.isNull());
    weigh("1.3000");
    EXPECT_EQ(storedPosition("WEIGHT", openBatch, 5).toString().trimmed(), "1.0005");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM labrack_batch_samples WHERE SAMPLE_ID = ?", {order}).toInt(), 0);
    EXPECT_FALSE(dialogs.questions.contains(ImportQuestion));
}

TEST_F(Station_Batch, APositionLookedAtForDeletionTakesNoWeight)
{
    chooseKf();
    const QString order = openSample(&StationFixture::appendToTheBatch);
    onBatchForm.append([](BatchForm& form) {
        // Touching a position in the edit view sets Curr_BatchPos (position 2 here); Exit must
        // clear it, or the next weight would overwrite that position.
        form.lbl_Sample_Click(1);
        form.cmd_Exit_Click();
    });
    test().img_Batch_Click();
    EXPECT_TRUE(session.Curr_BatchPos.isNull());
    weigh("1.3000");
    EXPECT_EQ(storedPosition("WEIGHT", openBatch, 2).toString().trimmed(), "1.0234");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM labrack_batch_samples WHERE SAMPLE_ID = ?", {order}).toInt(), 0);
}

TEST_F(Station_Batch, APositionOutsideTheFormIsToldAndNothingIsPainted)
{
    chooseKf();
    openSample([&](BatchForm& form) {
        // Valid indices are 0 to 34, so 35, -1 and 99 are each refused with an alert naming the
        // index.
        for (int index : {35, -1, 99}) {
            form.Paint_Position(index, true, true);
            EXPECT_EQ(dialogs.alerts.last(), QStringLiteral("Invalid rack position number (%1)").arg(index));
        }
        // Index 34, the last valid one, is painted.
        form.Paint_Position(34, true, true);
        EXPECT_EQ(form.shp_pos[34]->fillColor(), BatchForm::SampleColour);
        form.cmd_saveFile_Click(); // "Close"
    });
}

TEST_F(Station_Batch, TanLeavesItsFirstAndLastPositionsOutOfTheSetUp)
{
    // TAN has 57 positions and no work order shapes.
    chooseGroup("TAN Auto");
    onBatchForm.append([&](BatchForm& form) {
        EXPECT_EQ(form.objectName(), "Form_Batch_TAN");
        EXPECT_EQ(form.lbl_Batch->text(), "TAN Batch processing");
        EXPECT_EQ(form.lbl_Sample.size(), 57);
        EXPECT_TRUE(form.shp_wo.isEmpty());
        EXPECT_FALSE(form.lbl_RackTitle->isVisible());
        // The stored standard of position 1 is shown; the last position keeps its own look.
        EXPECT_EQ(form.lbl_Sample[0]->text(), NewLine + "PCS480");
        EXPECT_EQ(form.shp_pos[0]->fillColor(), BatchForm::StandardColour);
        // Index 56, the last position, keeps the colour clrDusk instead of the empty colour.
        EXPECT_EQ(form.shp_pos[56]->fillColor(), colours.clrDusk);
        EXPECT_EQ(form.shp_pos[55]->fillColor(), BatchForm::EmptyColour);
        // Samples follow the stored standard: nothing to export yet.
        EXPECT_EQ(form.cmd_saveFile->text(), "Close");
        EXPECT_EQ(form.First_Empty_Position(), 3);
        // A standard placed without gaps offers the file.
        form.cmd_Append_Click();
        EXPECT_EQ(form.Placed_Index, 3);
        EXPECT_EQ(form.cmd_saveFile->text(), "Save to File");
        form.cmd_Append_Click(); // Undo
        // A touch at index 10 leaves a gap, so the file is no longer offered.
        form.lbl_Sample_Click(10);
        EXPECT_EQ(form.cmd_saveFile->text(), "Close");
        form.cmd_Ok_Click();
    });
    // The second standard; its hook was queued above.
    test().img_std_Click(1);
}

TEST_F(Station_Batch, TbnSamplesAskForTheTitratorAndCancelOpensNothing)
{
    chooseGroup("TBN");
    const int index = firstPosition("READY");
    ASSERT_GE(index, 0);
    // An empty answer cancels: no form is shown and no rack position stays selected.
    dialogs.tbnInstrumentAnswers = {""};
    rack().lbl_Sample_Click(index);
    EXPECT_EQ(dialogs.tbnInstrumentAsked, 1);
    EXPECT_EQ(session.TBN_Instrument, "");
    EXPECT_TRUE(batchFormsShown.isEmpty());
    EXPECT_EQ(session.Curr_PosIndex, -1);

    // TI003 opens the Form_Batch_TBN_2 form, with 31 positions.
    dialogs.tbnInstrumentAnswers = {"TI003"};
    onBatchForm.append([&](BatchForm& form) {
        EXPECT_EQ(form.objectName(), "Form_Batch_TBN_2");
        EXPECT_EQ(form.lbl_Batch->text(), "TBN Batch processing");
        EXPECT_EQ(form.lbl_Sample.size(), 31);
        EXPECT_TRUE(form.cmd_switch->isVisible());
        // Indices 29 and 30 are rinse positions.
        for (int rinse : {29, 30})
            EXPECT_EQ(form.shp_wo[rinse]->property("tag").toString(), "RINSE");
        form.cmd_Single_Click();
    });
    rack().lbl_Sample_Click(index);
    // The choice is kept in the session: TBN_Instrument and Curr_Instrument are both TI003.
    EXPECT_EQ(session.TBN_Instrument, "TI003");
    EXPECT_EQ(session.Curr_Instrument, "TI003");
    EXPECT_EQ(session.Curr_PosIndex, index);

    // Chosen once per session: the next sample does not ask; after the reset it asks again.
    onBatchForm.append(&StationFixture::weighOutsideTheBatch);
    // No question this time: the count stays 2, from the cancel and the TI003 answer.
    rack().lbl_Sample_Click(index);
    EXPECT_EQ(dialogs.tbnInstrumentAsked, 2);
    // Clearing the selection also clears the chosen titrator and the test group, so the group is
    // set again and the next sample asks once more.
    core::Clear_Selection(session);
    session.Curr_TestGroup = "TBN";
    dialogs.tbnInstrumentAnswers = {"TI002"};
    onBatchForm.append(&StationFixture::weighOutsideTheBatch);
    rack().lbl_Sample_Click(index);
    EXPECT_EQ(dialogs.tbnInstrumentAsked, 3);
    // TI003 opened Form_Batch_TBN_2 twice and TI002 opened Form_Batch_TBN.
    EXPECT_EQ(batchFormsShown, QStringList({"Form_Batch_TBN_2", "Form_Batch_TBN_2", "Form_Batch_TBN"}));
}

TEST_F(Station_Batch, SwitchInstrumentReopensTheOtherTbnFormForTheSameItem)
{
    chooseGroup("TBN");
    // A chosen titrator is preset, so opening the sample asks nothing; each of the three switches
    // uses one answer.
    session.TBN_Instrument = "TI003";
    dialogs.tbnInstrumentAnswers = {"TI003", "", "TI002"};
    QString item;
    const QString order = openSample([&](BatchForm& form) {
        item = session.Curr_SampleId;
        form.cmd_switch_Click(); // the same titrator: the form stays
        EXPECT_TRUE(form.isVisible());
        form.cmd_switch_Click(); // cancelled: the form stays
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(session.TBN_Instrument, "TI003");
        // Queued before the third switch, which answers TI002 and shows the other form for the
        // same item.
        onBatchForm.append([&](BatchForm& other) {
            EXPECT_EQ(other.objectName(), "Form_Batch_TBN");
            EXPECT_EQ(other.lbl_RackTitle->text(), "METTLER   TOLEDO");
            EXPECT_TRUE(other.lbl_RackTitle->isVisible());
            EXPECT_EQ(other.lbl_LabNumber->text(), " " + item);
            EXPECT_EQ(session.Curr_Instrument, "TI002");
            other.cmd_Append_Click();
            other.cmd_Ok_Click();
        });
        form.cmd_switch_Click();
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(dialogs.tbnInstrumentAsked, 3);
    EXPECT_EQ(batchFormsShown, QStringList({"Form_Batch_TBN_2", "Form_Batch_TBN"}));
    EXPECT_EQ(session.TBN_Instrument, "TI002");
    ASSERT_NE(session.Curr_PosIndex, -1);
    // The weight creates a TI002 batch holding the sample once.
    weigh("2.0100");
    const QVariant batch = session.Curr_BatchId;
    EXPECT_EQ(stored("SELECT INSTRUMENT_ID FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {batch}).toString(),
              "TI002");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM labrack_batch_samples WHERE BATCH_ID = ? AND SAMPLE_ID = ?", {batch, order})
                  .toInt(),
              1);
}

// A time-out on the batch save: the weight stays in the result table, the operator is told, and
// the position stays taken by the item until the next save of the batch stores it there.
TEST_F(Station_Batch, AFailedBatchSaveIsToldAndTheNextSaveStoresThePositionAsPlaced)
{
    chooseKf();
    const QString name = batchName(openBatch);
    // The batch save times out while the weight save does not.
    timeOut("set_batch_samples");
    const QString first = openSample(&StationFixture::appendToTheBatch);
    weigh("1.2000");
    // What became of the weight and of the batch first, then the database's text.
    EXPECT_EQ(dialogs.alerts, QStringList{"The weight of " + first + " is saved, but the laboratory database did not "
                                          "answer whether batch " + name + " was stored. Position 4 is kept for it "
                                          "and stored with the next save of the batch.\r\n\r\n"
                                          + support::TimeoutAlert});
    // The result table holds the weight while position 4 stays empty in the database.
    EXPECT_EQ(storedWeight(first, "KF").toString().trimmed(), "1.200");
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 4).toString(), "");

    lab->faults().clear();
    const QString second = openSample([&](BatchForm& form) {
        // The kept position is shown as taken, so Append passes it and takes index 4, position 5.
        EXPECT_EQ(form.lbl_Sample[3]->text(), NewLine + first);
        EXPECT_EQ(form.shp_pos[3]->fillColor(), BatchForm::SampleColour);
        form.cmd_Append_Click();
        EXPECT_EQ(form.Placed_Index, 4);
        form.cmd_Ok_Click();
    });
    weigh("1.3000");
    // The later save stores both positions and adds no alert.
    EXPECT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 4).toString(), first);
    EXPECT_EQ(storedPosition("WEIGHT", openBatch, 4).toString().trimmed(), "1.2000");
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 5).toString(), second);
}

// The batch save gets no answer and the program ends before the next one: the position kept for
// the weighed sample outlives the program, and the next start stores it there, or says which
// sample is weighed but in no batch when another sample has taken the position meanwhile.
TEST_F(Station_Batch, APositionKeptForAWeighedSampleOutlivesTheProgram)
{
    // The second run sees the first run's sample at position 4, so its sample takes position 5,
    // which the insert below fills first when taken meanwhile.
    for (const bool takenMeanwhile : {false, true}) {
        SCOPED_TRACE(takenMeanwhile ? "taken meanwhile" : "still free");
        chooseKf();
        const QString name = batchName(openBatch);
        const int position = takenMeanwhile ? 5 : 4;
        timeOut("set_batch_samples");
        const QString order = openSample(&StationFixture::appendToTheBatch);
        weigh("1.2000");
        ASSERT_EQ(storedPosition("SAMPLE_ID", openBatch, position).toString(), "");
        lab->faults().clear();
        if (takenMeanwhile)
            lab->sql().exec(QStringLiteral("INSERT INTO labrack_batch_samples (BATCH_ID, POSITION, SAMPLE_ID, "
                                           "SAMPLE_TYPE, WEIGHT, EMP_NUM) VALUES (?, 5, '00109999', 'SAMPLE', "
                                           "'1.1', 1002)"),
                            {openBatch});
        dialogs.alerts.clear();

        // The kept position must survive a new start of the program.
        restart();
        loginVerified();
        EXPECT_EQ(dialogs.alerts,
                  QStringList{takenMeanwhile
                                  ? "Sample " + order + " is weighed (1.2000 g) but in no batch: position 5 of batch "
                                        + name + " now holds sample 00109999. Place it in a batch again."
                                  : "Sample " + order + ", weighed before the program ended, is now stored at "
                                                        "position 4 of batch " + name + "."});
        EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, position).toString(), takenMeanwhile ? "00109999" : order);
        EXPECT_EQ(storedPosition("WEIGHT", openBatch, position).toString().trimmed(), takenMeanwhile ? "1.1" : "1.2000");

        // Said once: the next start has nothing more to do.
        dialogs.alerts.clear();
        restart();
        loginVerified();
        EXPECT_EQ(dialogs.alerts, QStringList());
    }
}

// The import file is in place but its batch was not closed when the program ended: the next start
// closes the batch with that file and writes none again (the instrument may have taken it away).
TEST_F(Station_Batch, AnImportFileInPlaceClosesItsOpenBatchAtTheNextStart)
{
    chooseKf();
    openSample(&StationFixture::appendToTheBatch);
    weigh("1.2000");
    placeStandardForExport();
    const QString name = batchName(openBatch);
    // The import file is written but the closing of the batch times out.
    timeOut("Set_Batch_Closed");
    dialogs.yesNoAnswers = {6};
    weigh("1.0005");
    const QString file = QDir(exportFolder()).filePath("00101001.csv");
    ASSERT_TRUE(QFile::exists(file));
    ASSERT_TRUE(stored("SELECT fileName FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {openBatch}).isNull());
    lab->faults().clear();
    // The file is removed before the start, as an instrument may do; the start must still close
    // the batch by its name and not write it again.
    ASSERT_TRUE(QFile::remove(file));
    dialogs.alerts.clear();

    restart();
    loginVerified();
    EXPECT_EQ(dialogs.alerts, QStringList{"Batch " + name + " is closed with its import file \"00101001.csv\", which was "
                                          "put in place before the program ended; the file was not written again."});
    EXPECT_EQ(stored("SELECT fileName FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {openBatch}).toString(),
              file);
    EXPECT_FALSE(QFile::exists(file));
}

// With the TI002 batch closed, the only open TBN batch is the other titrator's.
TEST_F(Station_Batch, ATbnFormLeavesTheOtherTitratorsBatchAlone)
{
    // Every TI002 batch gets a file name and so counts as closed.
    lab->sql().exec("UPDATE labrack_instrument_batch_log SET fileName = 'done.SSD' WHERE INSTRUMENT_ID = 'TI002'");
    chooseGroup("TBN");
    const QVariant theirs = session.Curr_BatchId;
    ASSERT_EQ(stored("SELECT INSTRUMENT_ID FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {theirs}).toString(),
              "TI003");
    // Preset, so opening the sample does not ask for the titrator.
    session.TBN_Instrument = "TI002";
    const QString order = openSample([&](BatchForm& form) {
        EXPECT_EQ(form.objectName(), "Form_Batch_TBN");
        // The TI003 batch is not offered; a new TI002 batch is started.
        EXPECT_EQ(form.cbo_Batch->count(), 0);
        EXPECT_TRUE(session.Curr_BatchId.isNull());
        EXPECT_EQ(session.Curr_BatchName.toString(), "");
        form.cmd_Append_Click();
        form.cmd_Ok_Click();
    });
    weigh("2.0100");
    EXPECT_EQ(dialogs.alerts, QStringList());
    EXPECT_NE(session.Curr_BatchId, theirs);
    EXPECT_EQ(stored("SELECT INSTRUMENT_ID FROM labrack_instrument_batch_log WHERE BATCH_ID = ?", {session.Curr_BatchId})
                  .toString(),
              "TI002");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM labrack_batch_samples WHERE BATCH_ID = ? AND SAMPLE_ID = ?", {theirs, order})
                  .toInt(),
              0);
}

TEST_F(Station_Batch, AFailedBatchReadIsToldAndNothingIsPlacedUntilAReadSucceeds)
{
    chooseKf();
    const QString unread = "The positions of batch " + batchName(openBatch)
        + " could not be read from the database. Nothing can be placed in it or written from it until they are: "
          "choose the batch again, or close this form and open it again.";
    // Reading the positions times out, so every placement is refused until a read succeeds.
    timeOut("get_batch_samples");
    const QString order = openSample([&](BatchForm& form) {
        EXPECT_EQ(dialogs.alerts, (QStringList{support::TimeoutAlert, unread}));
        form.cmd_Append_Click();
        form.lbl_Sample_Click(5);
        // Append and the touch each repeat the refusal, bringing the list to four alerts.
        EXPECT_EQ(dialogs.alerts, (QStringList{support::TimeoutAlert, unread, unread, unread}));
        EXPECT_EQ(form.Placed_Index, -1);
        EXPECT_TRUE(session.Curr_BatchPos.isNull());
        lab->faults().clear();
        // Choosing the batch again reads its positions, now without the fault.
        form.cbo_Batch_Click();
        EXPECT_EQ(form.lbl_Sample[2]->text(), NewLine + "00101002");
        form.cmd_Append_Click();
        EXPECT_EQ(form.Placed_Index, 3);
        form.cmd_Ok_Click();
    });
    weigh("1.2000");
    // The later read, placement and weighing add no alert.
    EXPECT_EQ(dialogs.alerts.size(), 4);
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 2).toString(), "00101001");
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 3).toString(), "00101002");
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 4).toString(), order);
}

TEST_F(Station_Batch, APlacedItemStartsWithoutAWeight)
{
    chooseKf();
    openSample(&StationFixture::appendToTheBatch);
    weigh("1.2000");
    // The session's weight becomes an empty string after a weighing.
    EXPECT_EQ(session.Curr_Weight, QVariant(QStringLiteral("")));
    openSample([&](BatchForm& form) {
        form.cmd_Append_Click();
        // A newly placed item's weight is an empty string as well.
        EXPECT_EQ(station->batch().sample()[form.Placed_Index].Weight(), QVariant(QStringLiteral("")));
        form.cmd_Ok_Click();
    });
}

struct StandardWeightCase {
    const char* weight;
    // The alert starts as shown; the test compares it whole.
    const char* alert; // "" when the refusal says nothing, as for a sample
};

// Lets the test framework print a case by its weight.
void PrintTo(const StandardWeightCase& c, std::ostream* os) { *os << c.weight; }

class Station_StandardWeight : public Station_Batch, public ::testing::WithParamInterface<StandardWeightCase> {};

TEST_P(Station_StandardWeight, IsRefusedAsASamplesWeightIsAndStaysSelected)
{
    chooseKf();
    onBatchForm.append(&StationFixture::appendToTheBatch);
    // The standard is placed at position 4, the first free one.
    test().img_std_Click(0);
    ASSERT_EQ(session.Curr_BatchPos.toInt(), 4);
    // Each weight is a raw balance string; a negative or zero value is refused with an alert, an
    // empty or OVERLOAD line without one.
    test().Save_Weight(QString::fromLatin1(GetParam().weight));
    const QString alert = QString::fromLatin1(GetParam().alert);
    EXPECT_EQ(dialogs.alerts, alert.isEmpty() ? QStringList() : QStringList{alert});
    // Nothing is stored, and the standard and its position stay chosen so it can be weighed again.
    EXPECT_EQ(storedPosition("SAMPLE_ID", openBatch, 4).toString(), "");
    EXPECT_EQ(session.Curr_SampleId, "STD5000");
    EXPECT_EQ(session.Curr_SampleType, "STANDARD");
    EXPECT_EQ(session.Curr_BatchPos.toInt(), 4);
}

// Named by index, since the weights hold characters not allowed in test names.
INSTANTIATE_TEST_SUITE_P(Weights, Station_StandardWeight,
                         ::testing::Values(StandardWeightCase{"    -1.0005 g", "A negative weight value is not a valid"},
                                           StandardWeightCase{"     0.0000 g", "A negative weight value is not a valid"},
                                           StandardWeightCase{"", ""}, StandardWeightCase{"   OVERLOAD", ""}),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
} // namespace ws::station::test
