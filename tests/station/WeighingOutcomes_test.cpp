/*
 * Checks what a technician is told, and what the journal records, when saving a weight meets
 * trouble: statements that time out, fail or half succeed, a rack left with a half-done save, a
 * weight stored meanwhile elsewhere, a rack taken over, a day change and a cancelled wait. Faults
 * are queued on the lab database by matching statement text. A KF sample is opened with
 * openKfSample and weighed with weigh. Outcomes are read back from the lab tables, from the alert
 * list and from the "weighing" records of the journal file under home.
 */
#include "StationFixture.h"

#include "core/CallRunner.h"
#include "labdb/LabFault.h"
#include "support/JournalFile.h"
#include "support/TimeoutAlert.h"

#include <QJsonObject>

// What becomes of a weight is known, or said as unknown, before anything else happens: the
// database's answers on the way, the journal, leaving the rack, another station, midnight.
namespace ws::station::test {
namespace {

// Message carried by Raise faults; DeadlockAlert wraps it with the fault's number, as the alert
// shows it.
const QString Deadlock = QStringLiteral("Transaction (Process ID 61) was deadlocked on lock resources.");
const QString DeadlockAlert = QStringLiteral("Error[1205]\r\n\r\n") + Deadlock + QStringLiteral("\r\n\r\n\r\n");
// Question asked when edited results are left unsaved; the half-done tests expect it never to
// appear.
const QString SaveQuestion = QStringLiteral("One or more records have been modified.  Do you want to save the results?");

// Adds helpers for queuing faults and for reading back the journal, lab ids, tracking weights and
// rack holders.
class WeighingOutcomes : public StationFixture {
protected:
    // Statements holding match meet the fault, times times; afterRows: they run first.
    void fault(labdb::LabFault::Kind kind, const QString& match, int times, bool runsFirst = false)
    {
        // Other fields keep the defaults of the kind. Only Raise faults get the number 1205 and
        // the deadlock text, so their alerts end with DeadlockAlert.
        labdb::LabFault fault = labdb::LabFault::withDefaults(kind);
        fault.match = match;
        fault.remaining = times;
        if (kind == labdb::LabFault::Raise) {
            fault.number = 1205;
            fault.message = Deadlock;
        }
        if (runsFirst)
            fault.afterRows = 0;
        lab->faults().add(fault);
    }

    // Re-reads the journal's "weighing" records on each call, in the order written, so a count
    // reflects every write up to that moment.
    QList<QJsonObject> weighings() const
    {
        return support::journalRecords(home.filePath(QStringLiteral("journal")), QStringLiteral("weighing"));
    }

    QString labId(int index)
    {
        // Looks up LAB_ID through the work order shown at that position.
        return stored("SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = ?", {workOrder(index)}).toString();
    }

    QVariant trackingWeight(const QString& order)
    {
        // Null when the KF tracking row holds no weight.
        return stored("SELECT t.WEIGHT FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
                      "WHERE s.WORK_ORDER_NO = ? AND t.TEST_GROUP = 'KF'",
                      {order});
    }

    QString holder(const QString& rackDesc)
    {
        // Empty once the rack is freed.
        return stored("SELECT CURR_USER FROM labrack_racks WHERE RACK_DESC = ?", {rackDesc}).toString();
    }
};

TEST_F(WeighingOutcomes, AWriteWithoutAnAnswerIsSaidAsUnknownAndSavingAgainStoresItForCertain)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    // The update runs, but none of its five answers comes.
    fault(labdb::LabFault::Timeout, QStringLiteral("update lab.dbo.testgroup_kf"), 5, true);
    weigh(QStringLiteral("1.5000"));

    const QString unknown = "The laboratory database did not answer, so the weight of sample " + order
        + " may or may not be stored. Touch Save again to store it for certain.\r\n\r\n" + support::TimeoutAlert;
    EXPECT_EQ(dialogs.alerts, QStringList{unknown});
    // The weight was stored anyway, with 1.5000 g kept as "1.500", and the sample stays current so
    // Save can be touched again.
    EXPECT_EQ(storedWeight(order, "KF").toString(), "1.500");
    EXPECT_EQ(session.Curr_PosIndex, index);
    ASSERT_EQ(weighings().size(), 1);
    // The journal record carries the same text the technician saw.
    EXPECT_EQ(weighings()[0].value("outcome").toString(), "unknown");
    EXPECT_EQ(weighings()[0].value("message").toString(), unknown);

    // The repeat is safe: the station's own weight is no other station's, and both rows take it.
    weigh(QStringLiteral("1.5000"));
    // No redo question is asked, because the weight found is the one this station wrote. The
    // repeat stores it in both the KF row and the tracking row.
    EXPECT_EQ(dialogs.weightRedoAsked, 0);
    EXPECT_EQ(storedWeight(order, "KF").toString(), "1.500");
    EXPECT_EQ(trackingWeight(order).toString(), "1.500");
    ASSERT_EQ(weighings().size(), 2);
    EXPECT_EQ(weighings()[1].value("outcome").toString(), "saved");
    EXPECT_EQ(rack().lbl_sample[index]->property("tag").toString(), "DONE");
}

// Every failure says first what became of the weight, and the journal has the weighing before
// the technician reads about it.
TEST_F(WeighingOutcomes, AFailureSaysWhatBecameOfTheWeightAfterItsRecordIsWritten)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    // One deadlock on the KF update refuses the weight outright.
    fault(labdb::LabFault::Raise, QStringLiteral("update lab.dbo.testgroup_kf"), 1);
    QList<int> recordsWhenShown;
    // Counts the journal records at the moment the alert shows; a count of 1 proves the weighing
    // was written first.
    dialogs.onAlert = [&](const QString&) { recordsWhenShown.append(int(weighings().size())); };
    weigh(QStringLiteral("1.5000"));

    const QString said = "The weight of sample " + order + " was not stored.\r\n\r\n" + DeadlockAlert;
    EXPECT_EQ(dialogs.alerts, QStringList{said});
    EXPECT_EQ(recordsWhenShown, QList<int>{1});
    ASSERT_EQ(weighings().size(), 1);
    // The refused record names the sample, the group and the message, and the KF row stays empty.
    EXPECT_EQ(weighings()[0].value("outcome").toString(), "refused");
    EXPECT_EQ(weighings()[0].value("sample").toString(), order);
    EXPECT_EQ(weighings()[0].value("test group").toString(), "KF");
    EXPECT_EQ(weighings()[0].value("message").toString(), said);
    EXPECT_TRUE(storedWeight(order, "KF").toString().isEmpty());
}

// The result row is written, the tracking update is not: however the rack is left, the save is
// finished first, or the technician is told which sample is left half-done.
class HalfDoneSaves : public WeighingOutcomes, public ::testing::WithParamInterface<int> {
protected:
    // Leaves the rack the way the parameter says: 0 pages NEXT, 1 sleeps, 2 exits.
    void leave()
    {
        switch (GetParam()) {
        case 0:
            rack().bttn_Nav_Click(1); // NEXT
            break;
        case 1:
            login().Hibernate(); // sleep
            break;
        default:
            station->exit();
        }
    }
};

TEST_P(HalfDoneSaves, AreFinishedBeforeTheRackIsLeft)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    const QString rackDesc = station->rack().Rack_Desc();
    // One failure on the tracking update leaves the KF row written and the tracking row without a
    // weight.
    fault(labdb::LabFault::Raise, QStringLiteral("update lab.dbo.lab_tracking"), 1);
    weigh(QStringLiteral("1.7000"));
    EXPECT_EQ(dialogs.alerts, QStringList{"The weight of sample " + order + " is stored in the KF results, but the "
                                          "sample's tracking row was not updated. Touch Save again to finish the "
                                          "save.\r\n\r\n" + DeadlockAlert});
    EXPECT_TRUE(trackingWeight(order).isNull());

    // Leaving retries the tracking update, which now succeeds. The weight reaches the tracking
    // row, no save question is asked and the rack's CURR_USER is cleared.
    leave();
    EXPECT_EQ(trackingWeight(order).toString(), "1.700");
    EXPECT_FALSE(dialogs.questions.contains(SaveQuestion));
    EXPECT_TRUE(holder(rackDesc).isEmpty());
    const QList<QJsonObject> records = weighings();
    // The journal holds the half-done record with the weight saved, then the saved record written
    // by the finish.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].value("outcome").toString(), "half-done");
    EXPECT_EQ(records[0].value("weight saved").toString(), "1.700");
    EXPECT_EQ(records[1].value("outcome").toString(), "saved");
    EXPECT_EQ(records[1].value("sample").toString(), order);
    EXPECT_EQ(records[1].value("test group").toString(), "KF");
}

TEST_P(HalfDoneSaves, ThatCannotBeFinishedAreSaidPlainlyAndJournaled)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    // Two failures: one on Save, and one on the finish tried when leaving.
    fault(labdb::LabFault::Raise, QStringLiteral("update lab.dbo.lab_tracking"), 2);
    weigh(QStringLiteral("1.7000"));
    // Only the alerts raised by leaving are checked.
    dialogs.alerts.clear();

    leave();
    const QString said = "Sample " + order + " is left half-done: its weight 1.700 g is stored in the KF results, but "
                         "its tracking row may not hold it. Open the sample again and re-weigh it to finish it.\r\n\r\n"
        + DeadlockAlert;
    // A finish that fails is reported as half-done, with the weight and a request to re-weigh. It
    // is journaled as a second half-done record with the same text.
    EXPECT_EQ(dialogs.alerts.value(0), said);
    EXPECT_FALSE(dialogs.questions.contains(SaveQuestion));
    const QList<QJsonObject> records = weighings();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].value("outcome").toString(), "half-done");
    EXPECT_EQ(records[1].value("message").toString(), said);
}

std::string leavingName(const ::testing::TestParamInfo<int>& info)
{
    // Indexed by the parameter, which is only 0, 1 or 2.
    const char* const names[] = {"Next", "Sleep", "Exit"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Leaving, HalfDoneSaves, ::testing::Values(0, 1, 2), leavingName);

// The same employee at a second station stores a weight for the sample opened here.
class StoredMeanwhile : public WeighingOutcomes, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoredMeanwhile, IsShownAndTheReweighQuestionDecides)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    // Writes 1.111 as employee 1001 to the open run of the sample's KF row and to its tracking
    // row, as another station would between opening and saving.
    rows("update lab.dbo.testgroup_kf set weight = '1.111', emp_num = 1001 where lab_id = " + labId(index)
         + " and run_no = 1 and date_completed is null");
    rows("update lab.dbo.lab_tracking set weight = '1.111' where lab_id = " + labId(index) + " and test_group = 'KF'");
    const QString action = QString::fromLatin1(GetParam());
    dialogs.weightRedoAnswers = {action};
    // The redo question names the weight stored elsewhere. An empty answer cancels and keeps
    // 1.111, while REWEIGH replaces it with 1.500.
    weigh(QStringLiteral("1.5000"));

    EXPECT_EQ(dialogs.weightRedoSamples,
              QStringList{QString("Sample %1 in position %2 has had the weight 1.111 g stored by another station since "
                                  "it was opened here.")
                              .arg(order)
                              .arg(index + 1)});
    const QString kept = action.isEmpty() ? QStringLiteral("1.111") : QStringLiteral("1.500");
    EXPECT_EQ(storedWeight(order, "KF").toString(), kept);
    EXPECT_EQ(rack().lbl_Result[index]->text(), kept);
    // Either way the sample is DONE and no longer current. One journal record says cancelled, or
    // says saved with the previous weight 1.111.
    EXPECT_EQ(rack().lbl_sample[index]->property("tag").toString(), "DONE");
    EXPECT_EQ(session.Curr_PosIndex, -1);
    ASSERT_EQ(weighings().size(), 1);
    EXPECT_EQ(weighings()[0].value("outcome").toString(), action.isEmpty() ? "cancelled" : "saved");
    EXPECT_EQ(weighings()[0].value("previous weight").toString(), action.isEmpty() ? "" : "1.111");
}

// An empty parameter string names the Cancel case.
INSTANTIATE_TEST_SUITE_P(Answers, StoredMeanwhile, ::testing::Values("", "REWEIGH"),
                         [](const auto& info) { return std::string(*info.param ? "Reweigh" : "Cancel"); });

// A second station takes the rack held here in the same name: this one stores nothing more on it,
// and its end leaves the rack to the other.
TEST_F(WeighingOutcomes, ARackTakenOverInTheSameNameIsNeitherWeighedHereNorFreedFromHere)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString rackDesc = station->rack().Rack_Desc();
    // A minute later a second Rack, for the same employee, takes the same rack id with GET.
    clock->advanceMs(60 * 1000);
    racks::Rack theirs(db, session, dialogs, *clock, station->employee());
    theirs.setRack_id(station->rack().Rack_id());
    ASSERT_TRUE(theirs.Rack_Status_Update(QStringLiteral("GET")));

    // The weight is refused and the sample dropped, since the rack now belongs to the other take.
    weigh(QStringLiteral("1.5000"));
    EXPECT_EQ(dialogs.alerts, QStringList{"The weight of " + workOrder(index) + " was not stored: rack " + rackDesc
                                          + " has been taken by another station since it was taken here. Weigh its "
                                            "samples at the station that holds it."});
    EXPECT_TRUE(storedWeight(workOrder(index), "KF").toString().isEmpty());
    EXPECT_EQ(session.Curr_PosIndex, -1);

    // Exiting here leaves the rack held by employee 1001 for the other station and writes one
    // "rack taken over" record.
    station->exit();
    EXPECT_EQ(holder(rackDesc), "1001");
    EXPECT_EQ(support::journalRecords(home.filePath(QStringLiteral("journal")), QStringLiteral("rack taken over")).size(),
              1);
}

// No weighing without today's verification: the sample was opened before midnight, the weight
// comes after it.
TEST_F(WeighingOutcomes, AWeightIsNotStoredOnYesterdaysVerification)
{
    // The sample is opened ten seconds before midnight and weighed thirteen seconds after it, and
    // the verification question that follows is declined.
    clock->setNow(QDateTime(QDate(2026, 12, 1), QTime(23, 59, 50)));
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    clock->setNow(QDateTime(QDate(2026, 12, 2), QTime(0, 0, 13)));
    dialogs.yesNoAnswers = {7};
    weigh(QStringLiteral("1.5000"));

    // The alert shows the last verification day in the locale's short date format. The sample
    // stays current and the journal records a refusal.
    EXPECT_EQ(dialogs.alerts, QStringList{"The weight of " + order + " was not stored: the balance has not been "
                                          "verified today (its last verification was on "
                                          + QLocale().toString(QDate(2026, 12, 1), QLocale::ShortFormat)
                                          + "). Verify the balance, then touch Save again."});
    EXPECT_TRUE(dialogs.questions.value(dialogs.questions.size() - 1).startsWith("Weight verification is required"));
    EXPECT_TRUE(storedWeight(order, "KF").toString().isEmpty());
    EXPECT_EQ(session.Curr_PosIndex, index);
    ASSERT_EQ(weighings().size(), 1);
    EXPECT_EQ(weighings()[0].value("outcome").toString(), "refused");
}

// The operator leaves the wait after the first attempt timed out: the write may have run.
struct CancelledAfterTheFirstAttempt : core::CallRunner {
    // Runs the work on every attempt, calls cancel first on every attempt after the first, and
    // returns true only for attempt 1.
    bool run(const std::function<void()>& work, int attempt, int, const std::function<void()>& cancel) override
    {
        if (attempt > 1)
            cancel();
        work();
        return attempt == 1;
    }
};

TEST_F(WeighingOutcomes, AWriteWhoseWaitIsCancelledIsSaidAsUnknown)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    CancelledAfterTheFirstAttempt runner;
    // The runner is installed for this save only and removed before the checks.
    db.setRunner(&runner);
    // The KF update times out once and the retry goes through the runner, which cancels the wait,
    // so the alert ends with the cancelled-wait text instead of TimeoutAlert.
    fault(labdb::LabFault::Timeout, QStringLiteral("update lab.dbo.testgroup_kf"), 1);
    weigh(QStringLiteral("1.5000"));
    db.setRunner(nullptr);

    EXPECT_EQ(dialogs.alerts,
              QStringList{"The laboratory database did not answer, so the weight of sample " + order
                          + " may or may not be stored. Touch Save again to store it for certain.\r\n\r\n"
                            "The wait for the laboratory database was cancelled before it answered: what was sent "
                            "may or may not have been done."});
    ASSERT_EQ(weighings().size(), 1);
    EXPECT_EQ(weighings()[0].value("outcome").toString(), "unknown");
}

} // namespace
} // namespace ws::station::test
