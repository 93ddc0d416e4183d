/*
 * Drives Weights records over a ScriptedDb whose session, dialogs and recorded statements the
 * tests read back. Weight_Assigned turns typed text into the weight or refuses it; Save_Weight
 * then sends the result-table update and, only when that one succeeds, the lab_tracking update,
 * setting Status, the default weight and Save_Outcome from what happened. Finish_Save resends just
 * the tracking update of a save left half-done. ScriptedDb's fail, changes and timeOut script, in
 * order, how the next statements are answered, so each test scripts the database right before the
 * call it means to affect.
 */
#include "results/Weights.h"

#include "support/ScriptedDb.h"
#include "support/TimeoutAlert.h"

#include <functional>

#include <gtest/gtest.h>

using namespace ws::results;

namespace {

// The negative and zero cases compare the alerts to a list holding exactly this text.
const QString negativeMessage = QStringLiteral("A negative weight value is not a valid");

struct WeightsTest : ::testing::Test {
    ws::support::ScriptedDb lab;
    // The record takes references into lab, which is declared first and so is built before it.
    Weights rec{lab.db, lab.session, lab.dialogs};

    // The session's test group picks the result table Save_Weight writes to, so it is set with the
    // lab id and run number.
    void sample(const QString& testGroup, const QString& labId, qint16 runNo)
    {
        lab.session.Curr_TestGroup = testGroup;
        rec.setLab_Id(labId);
        rec.setRun_no(runNo);
    }
};

struct AssignCase {
    // Passed as-is to Weight_Assigned, so a null QVariant can be tried as well as text.
    QVariant input;
    // What Weight_Assigned is expected to return.
    bool accepted;
    QString weight; // Weight afterwards; it starts as "7"
    // Whether the negative-weight alert is expected; only zero and negative numbers raise it.
    bool warned;
};

TEST_F(WeightsTest, WeightAssignedChecksTheText)
{
    // Leading spaces and a unit of " g" or "g" are stripped, and empty text is accepted and
    // empties the weight; null, zero, negative and non-numeric input is refused and leaves "7",
    // and only zero and the negative values alert.
    const AssignCase cases[] = {
        {QStringLiteral("12.3456 g"), true, QStringLiteral("12.3456"), false},
        {QStringLiteral("     12.3456"), true, QStringLiteral("12.3456"), false},
        {QStringLiteral("12.5g"), true, QStringLiteral("12.5"), false},
        {QStringLiteral(""), true, QStringLiteral(""), false},
        {QVariant(), false, QStringLiteral("7"), false},
        {QStringLiteral("0"), false, QStringLiteral("7"), true},
        {QStringLiteral("-0.5"), false, QStringLiteral("7"), true},
        {QStringLiteral("-1 g"), false, QStringLiteral("7"), true},
        {QStringLiteral("abc"), false, QStringLiteral("7"), false},
        {QStringLiteral("gram"), false, QStringLiteral("7"), false},
        {QStringLiteral("   "), false, QStringLiteral("7"), false},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.input.toString().toStdString());
        lab.dialogs.alerts.clear();
        // Resetting to "7" each round makes a refusal visible as an unchanged weight.
        rec.setWeight(QStringLiteral("7"));
        EXPECT_EQ(rec.Weight_Assigned(c.input), c.accepted);
        EXPECT_EQ(rec.Weight(), c.weight);
        EXPECT_EQ(lab.dialogs.alerts, c.warned ? QStringList{negativeMessage} : QStringList{});
    }
}

struct SaveCase {
    QString testGroup;
    QString weight;
    QString labId;
    qint16 runNo;
    QVariant empNum;
    QStringList statements;
};

TEST_F(WeightsTest, SaveWeightSendsBothUpdates)
{
    // The table name is testgroup_ plus the test group lowercased without spaces, e.g. "TAN Man"
    // gives testgroup_tanman. The weight keeps its first five characters, so "12.3456" becomes
    // '12.34' while "0.5" stays whole; the lab id " 1201 " and employee " 7 " are sent without
    // their spaces.
    const SaveCase cases[] = {
        {QStringLiteral("TAN Man"), QStringLiteral("12.3456"), QStringLiteral("77"), 1, 42,
         {QStringLiteral("update lab.dbo.testgroup_tanman set    weight =  '12.34' ,        emp_num = 42 "
                         "where  lab_id = 77 and    run_no = 1 and    date_completed is null "),
          QStringLiteral("update lab.dbo.lab_tracking set    weight =  '12.34'  where  lab_id = 77 "
                         "and    test_group = 'TAN Man' and    status = 'READY' "
                         "and    isNumeric(weight) = 0 ")}},
        {QStringLiteral("KF"), QStringLiteral("0.5"), QStringLiteral(" 1201 "), 2, QStringLiteral(" 7 "),
         {QStringLiteral("update lab.dbo.testgroup_kf set    weight =  '0.5' ,        emp_num = 7 "
                         "where  lab_id = 1201 and    run_no = 2 and    date_completed is null "),
          QStringLiteral("update lab.dbo.lab_tracking set    weight =  '0.5'  where  lab_id = 1201 "
                         "and    test_group = 'KF' and    status = 'READY' "
                         "and    isNumeric(weight) = 0 ")}},
        {QStringLiteral("TAN AUTO"), QStringLiteral("3.25"), QStringLiteral("5"), 1, 42,
         {QStringLiteral("update lab.dbo.testgroup_tanauto set    weight =  '3.25' ,        emp_num = 42 "
                         "where  lab_id = 5 and    run_no = 1 and    date_completed is null "),
          QStringLiteral("update lab.dbo.lab_tracking set    weight =  '3.25'  where  lab_id = 5 "
                         "and    test_group = 'TAN AUTO' and    status = 'READY' "
                         "and    isNumeric(weight) = 0 ")}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.testGroup.toStdString());
        // Statements pile up across rounds on the shared fixture, so each round starts from an
        // empty list.
        lab.factory.statements.clear();
        sample(c.testGroup, c.labId, c.runNo);
        ASSERT_TRUE(rec.Weight_Assigned(c.weight));
        EXPECT_TRUE(rec.Save_Weight(c.empNum));
        EXPECT_EQ(lab.factory.statements, c.statements);
        // A save with both updates answered leaves the record marked DONE.
        EXPECT_EQ(rec.Status(), "DONE");
    }
}

// After a save the weight and its default hold the quoted form sent, so the record no longer
// counts as changed; a second save then returns false and sends nothing, keeping the count at two.
TEST_F(WeightsTest, SavedWeightIsTheDefaultUntilANewOneIsAssigned)
{
    sample(QStringLiteral("TBN"), QStringLiteral("77"), 1);
    ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("12.3456")));
    ASSERT_TRUE(rec.Save_Weight(42));
    EXPECT_EQ(rec.Weight(), " '12.34' ");
    EXPECT_EQ(rec.dflt_Weight(), " '12.34' ");
    EXPECT_FALSE(rec.isChanged());

    EXPECT_FALSE(rec.Save_Weight(42));
    EXPECT_EQ(lab.factory.statements.size(), 2);
}

// With the weight equal to its default before SetValues, the save writes null to both tables and
// the status goes back to READY, as the expectations below require.
TEST_F(WeightsTest, ClearedWeightWritesNullAndMakesTheSampleReady)
{
    sample(QStringLiteral("KF"), QStringLiteral("77"), 1);
    rec.setDflt_Weight(QStringLiteral(" '12.34' "));
    rec.setWeight(rec.dflt_Weight());
    rec.setStatus(QStringLiteral("DONE"));
    rec.SetValues();

    EXPECT_TRUE(rec.Save_Weight(42));
    EXPECT_EQ(lab.factory.statements,
              (QStringList{QStringLiteral("update lab.dbo.testgroup_kf set    weight =  null ,        "
                                          "emp_num = 42 where  lab_id = 77 and    run_no = 1 and    "
                                          "date_completed is null "),
                           QStringLiteral("update lab.dbo.lab_tracking set    weight =  null  where  "
                                          "lab_id = 77 and    test_group = 'KF' and    status = "
                                          "'READY' and    isNumeric(weight) = 0 ")}));
    EXPECT_EQ(rec.Status(), "READY");
}

// PrtCount has no weight table: the save returns false and sends nothing, yet the weight is
// already in its quoted form and the default stays empty.
TEST_F(WeightsTest, TestGroupWithoutTableSavesNothing)
{
    sample(QStringLiteral("PrtCount"), QStringLiteral("77"), 1);
    ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("12.3456")));
    EXPECT_FALSE(rec.Save_Weight(42));
    EXPECT_TRUE(lab.factory.statements.isEmpty());
    EXPECT_EQ(rec.Weight(), " '12.34' ");
    EXPECT_EQ(rec.dflt_Weight(), "");
}

// In debug mode nothing is sent, but the weight is still cut and quoted ("  1.23456 g" gives
// '1.234'), becomes the default, and the status is DONE.
TEST_F(WeightsTest, DebugModeMarksDoneWithoutWriting)
{
    lab.session.DebugMode = true;
    sample(QStringLiteral("KF"), QStringLiteral("77"), 1);
    ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("  1.23456 g")));
    EXPECT_TRUE(rec.Save_Weight(42));
    EXPECT_TRUE(lab.factory.statements.isEmpty());
    EXPECT_EQ(rec.Weight(), " '1.234' ");
    EXPECT_EQ(rec.dflt_Weight(), " '1.234' ");
    EXPECT_EQ(rec.Status(), "DONE");
}

// A cleared weight in debug mode shows as empty quotes rather than null.
TEST_F(WeightsTest, DebugModeMarksAClearedWeightAsEmptyQuotes)
{
    lab.session.DebugMode = true;
    sample(QStringLiteral("KF"), QStringLiteral("77"), 1);
    rec.setDflt_Weight(QStringLiteral(" '12.34' "));
    rec.setWeight(rec.dflt_Weight());
    rec.SetValues();
    EXPECT_TRUE(rec.Save_Weight(42));
    EXPECT_TRUE(lab.factory.statements.isEmpty());
    EXPECT_EQ(rec.Weight(), " '' ");
    EXPECT_EQ(rec.dflt_Weight(), " '' ");
    EXPECT_EQ(rec.Status(), "DONE");
}

// A refused result update stops the save: the tracking update is never sent and the status stays
// READY.
TEST_F(WeightsTest, FailedUpdateStopsTheSave)
{
    sample(QStringLiteral("KF"), QStringLiteral("77"), 1);
    rec.setStatus(QStringLiteral("READY"));
    ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("2.5")));
    lab.fail();
    EXPECT_FALSE(rec.Save_Weight(42));
    EXPECT_EQ(lab.factory.statements.size(), 1);
    // What became of the weight comes first, then the database's own text.
    EXPECT_EQ(lab.dialogs.alerts, QStringList{QStringLiteral("The weight of sample 77 was not stored.\r\n\r\n"
                                                             "Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n")});
    EXPECT_EQ(rec.Status(), "READY");
    // Without a sample description the alert names the sample by its lab id, 77.
    EXPECT_EQ(rec.Save_Outcome(), Weights::Outcome::NotSaved);
}

// A result update that changes no row counts as not saved, so the tracking update is not sent; a
// count of -1 does not stop the save.
TEST_F(WeightsTest, AResultUpdateThatChangesNoRowIsNoSave)
{
    const QString notSaved = QStringLiteral(
        "The weight of sample 77 was not saved: the laboratory database has no open KF test for it (the test "
        "may be completed, on another run, or not ordered). Nothing was changed.");
    struct Case {
        qint64 changed;
        bool saved;
        int statements;
        QStringList alerts;
    };
    const Case cases[] = {
        {0, false, 1, {notSaved}},
        {1, true, 2, {}},
        {-1, true, 2, {}}, // a database that does not give the count is not held to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changed);
        lab.factory.statements.clear();
        lab.dialogs.alerts.clear();
        sample(QStringLiteral("KF"), QStringLiteral("77"), 1);
        rec.setStatus(QStringLiteral("READY"));
        // Clearing the default keeps an earlier round's successful save from making "2.5" look
        // unchanged, which would skip the save.
        rec.setDflt_Weight(QString());
        ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("2.5")));
        lab.changes(c.changed);
        EXPECT_EQ(rec.Save_Weight(42), c.saved);
        EXPECT_EQ(lab.factory.statements.size(), c.statements);
        EXPECT_EQ(lab.dialogs.alerts, c.alerts);
        EXPECT_EQ(rec.Status(), c.saved ? "DONE" : "READY");
    }
}

// The result update changes one row and the tracking update fails: the outcome is HalfDone, the
// status stays READY and the record still counts as changed, so a later save sends both updates
// again.
TEST_F(WeightsTest, AHalfDoneSaveIsSaidAndFinishedBySavingAgain)
{
    sample(QStringLiteral("KF"), QStringLiteral("77"), 1);
    rec.setStatus(QStringLiteral("READY"));
    ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("2.5")));
    lab.changes(1);
    lab.fail();
    EXPECT_FALSE(rec.Save_Weight(42));
    EXPECT_EQ(lab.dialogs.alerts,
              QStringList{QStringLiteral("The weight of sample 77 is stored in the KF results, but the sample's "
                                         "tracking row was not updated. Touch Save again to finish the save.\r\n\r\n"
                                         "Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n")});
    EXPECT_EQ(rec.Status(), "READY");
    EXPECT_EQ(rec.Save_Outcome(), Weights::Outcome::HalfDone);
    EXPECT_TRUE(rec.isChanged());

    // Saving again sends both updates once more; the result row takes the same weight again.
    const QStringList firstTry = lab.factory.statements;
    ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("2.5")));
    // One scripted answer per statement of the second save, both changing one row.
    lab.changes(1);
    lab.changes(1);
    EXPECT_TRUE(rec.Save_Weight(42));
    // Four statements in all, the second pair the same as the first.
    EXPECT_EQ(lab.factory.statements, firstTry + firstTry);
    EXPECT_EQ(rec.Status(), "DONE");
    EXPECT_FALSE(rec.isChanged());
}

// What became of the weight is said first, in the sample's own name, then the database's text;
// a write whose answer never came is said as unknown.
TEST_F(WeightsTest, AFailedSaveSaysWhatBecameOfTheWeight)
{
    const QString timeout = ws::support::TimeoutAlert;
    const QString syntax = QStringLiteral("Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n");
    struct Case {
        const char* name;
        std::function<void(ws::support::ScriptedDb&)> script;
        Weights::Outcome outcome;
        int statements;
        QString alert;
        QString sent; // a weight that may be stored without its save being confirmed
    };
    // Every try of one statement times out, and each try is recorded: 5 statements when the result
    // update is unanswered, 6 when a result update that changed one row comes first.
    const auto timeouts = [](ws::support::ScriptedDb& db) {
        for (int i = 0; i < ws::db::dbModule::MAX_DB_TRIES; ++i)
            db.timeOut();
    };
    const Case cases[] = {
        {"result row refused", [](auto& db) { db.fail(); }, Weights::Outcome::NotSaved, 1,
         QStringLiteral("The weight of sample 00101007 was not stored.\r\n\r\n") + syntax, QString()},
        {"result row unanswered", timeouts, Weights::Outcome::Unknown, 5,
         QStringLiteral("The laboratory database did not answer, so the weight of sample 00101007 may or may not "
                        "be stored. Touch Save again to store it for certain.\r\n\r\n")
             + timeout,
         QStringLiteral("2.5")},
        {"tracking row unanswered",
         [&](auto& db) {
             db.changes(1);
             timeouts(db);
         },
         Weights::Outcome::HalfDone, 6,
         QStringLiteral("The weight of sample 00101007 is stored in the KF results, but the laboratory database did "
                        "not answer whether the sample's tracking row was updated. Touch Save again to finish the "
                        "save.\r\n\r\n")
             + timeout,
         QStringLiteral("2.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database and record per case, so no scripted answer or saved state carries into
        // the next case.
        ws::support::ScriptedDb db;
        Weights record{db.db, db.session, db.dialogs};
        db.session.Curr_TestGroup = QStringLiteral("KF");
        record.setLab_Id(QStringLiteral("77"));
        record.setRun_no(1);
        // With a description set, the alerts name the sample by it instead of by the lab id.
        record.setSample_Desc(QStringLiteral("00101007"));
        ASSERT_TRUE(record.Weight_Assigned(QStringLiteral("2.5")));
        c.script(db);
        EXPECT_FALSE(record.Save_Weight(42));
        EXPECT_EQ(record.Save_Outcome(), c.outcome);
        EXPECT_EQ(db.factory.statements.size(), c.statements);
        EXPECT_EQ(db.dialogs.alerts, QStringList{c.alert});
        // Sent_Weight holds the typed weight only when the database may hold it without having
        // confirmed it.
        EXPECT_EQ(record.Sent_Weight(), c.sent);
        // A fresh record's status is never set by a failed save, so it stays empty.
        EXPECT_EQ(record.Status(), "");
    }
}

// Finish_Save resends the last tracking statement unchanged, even after the session's test group
// moves to TBN, giving three statements in all. When it is answered the outcome becomes Saved with
// status DONE and the stored weight "2.5"; when it fails the outcome stays HalfDone and the alert
// gives the weight in grams.
TEST_F(WeightsTest, AHalfDoneSaveIsFinishedByItsTrackingUpdateOrSaidToBeLeftHalfDone)
{
    for (const bool finishes : {true, false}) {
        SCOPED_TRACE(finishes ? "finished" : "left half-done");
        ws::support::ScriptedDb db;
        Weights record{db.db, db.session, db.dialogs};
        db.session.Curr_TestGroup = QStringLiteral("KF");
        record.setLab_Id(QStringLiteral("77"));
        record.setRun_no(1);
        ASSERT_TRUE(record.Weight_Assigned(QStringLiteral("2.5")));
        db.changes(1);
        // Answers the tracking update of the first save; changes(1) above answers the result
        // update.
        db.fail();
        ASSERT_FALSE(record.Save_Weight(42));
        const QString tracking = db.factory.statements.last();
        db.dialogs.alerts.clear();
        // The test group shown has changed since: the save finishes in its own.
        db.session.Curr_TestGroup = QStringLiteral("TBN");
        // A second fail answers the resent tracking update.
        if (!finishes)
            db.fail();
        EXPECT_EQ(record.Finish_Save(), finishes);
        EXPECT_EQ(db.factory.statements.last(), tracking);
        EXPECT_EQ(db.factory.statements.size(), 3);
        if (finishes) {
            EXPECT_EQ(record.Save_Outcome(), Weights::Outcome::Saved);
            EXPECT_EQ(record.Status(), "DONE");
            EXPECT_EQ(record.Stored_Weight(), "2.5");
            EXPECT_TRUE(db.dialogs.alerts.isEmpty());
        } else {
            EXPECT_EQ(record.Save_Outcome(), Weights::Outcome::HalfDone);
            EXPECT_EQ(db.dialogs.alerts,
                      QStringList{QStringLiteral("Sample 77 is left half-done: its weight 2.5 g is stored in the KF "
                                                 "results, but its tracking row may not hold it. Open the sample "
                                                 "again and re-weigh it to finish it.\r\n\r\n"
                                                 "Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n")});
        }
    }
}

// A lab id or employee number that is not a whole number, such as empty text, "7.5" or text
// following a number, is refused before any statement is sent, with one alert. The weight stays
// "2.5", not its quoted form.
TEST_F(WeightsTest, UnquotedValuesMustBeWholeNumbers)
{
    const std::pair<QString, QVariant> cases[] = {
        {QStringLiteral("77 or 1=1"), 42},
        {QStringLiteral(""), 42},
        {QStringLiteral("77"), QStringLiteral("42; delete from lab.dbo.lab_tracking")},
        {QStringLiteral("7.5"), 42},
    };
    for (const auto& [labId, empNum] : cases) {
        SCOPED_TRACE(labId.toStdString());
        lab.dialogs.alerts.clear();
        sample(QStringLiteral("KF"), labId, 1);
        ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("2.5")));
        EXPECT_FALSE(rec.Save_Weight(empNum));
        EXPECT_TRUE(lab.factory.statements.isEmpty());
        EXPECT_EQ(lab.dialogs.alerts.size(), 1);
        EXPECT_EQ(rec.Weight(), "2.5");
    }
}

// setWeight bypasses Weight_Assigned, so the quote reaches Save_Weight and is doubled in both
// statements.
TEST_F(WeightsTest, QuotesInsideValuesAreDoubled)
{
    sample(QStringLiteral("KF"), QStringLiteral("77"), 1);
    rec.setWeight(QStringLiteral("1'2"));
    ASSERT_TRUE(rec.Save_Weight(42));
    ASSERT_EQ(lab.factory.statements.size(), 2);
    EXPECT_TRUE(lab.factory.statements.at(0).startsWith(
        "update lab.dbo.testgroup_kf set    weight =  '1''2' ,"));
    EXPECT_TRUE(lab.factory.statements.at(1).startsWith(
        "update lab.dbo.lab_tracking set    weight =  '1''2'  where"));
}

} // namespace
