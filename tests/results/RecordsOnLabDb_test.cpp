/*
 * Runs the screening and particle-count records against the demo laboratory database, once per
 * backend, and checks both what the records report and what the database stores. DemoLabTest
 * supplies db, dialogs, session and stored(), which reads a value back with a query and its bound
 * values. SetUp starts the backend named by the test parameter. The screening test follows a
 * sample through two saves and reloads; the particle-count test follows one through an import, a
 * repeat and a second import.
 */
#include "results/PrtCount.h"
#include "results/Screen.h"

#include "core/Laboratory.h"
#include "support/DemoLabTest.h"

using namespace ws::results;

namespace {

using ws::support::Backend;

// The screening and particle-count records on the demo laboratory, embedded and served.
class RecordsOnLabDb : public ws::support::DemoLabTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override { start(GetParam()); }

    // STATUS of the sample's latest run of the test group.
    QString trackingStatus(qlonglong labId, const QString& testGroup)
    {
        // Ordering by RUN_NO descending puts the latest run first, which is the value read back.
        return stored(QStringLiteral("SELECT STATUS FROM lab_tracking WHERE LAB_ID = ? AND TEST_GROUP = ? "
                                     "ORDER BY RUN_NO DESC"),
                      {labId, testGroup})
            .toString();
    }

    // The screening record of a sample, loaded as the screening form loads it.
    std::unique_ptr<Screen> screening(const QString& labId)
    {
        // The identity is set before Get_Current_Results because the load queries by lab id and
        // lab code.
        auto rec = std::make_unique<Screen>(db, dialogs);
        rec->setLab_Id(labId);
        rec->setLab_Code(ws::core::LabCode);
        rec->setRun_no(1);
        rec->Get_Current_Results();
        return rec;
    }

    Operator ann{QStringLiteral("SCREENING"), 1001, ws::core::LabCode, QStringLiteral("Ann Weigher")};
};

TEST_P(RecordsOnLabDb, ScreeningRatingsAreReadWrittenAndCompleted)
{
    // Lab id 5082: rack VEL-MIX-0001, position 1, with a SCREEN test not yet rated.
    std::unique_ptr<Screen> rec = screening(QStringLiteral("5082"));
    // A sample whose SCREEN test is not yet rated loads with every rating empty and both part
    // statuses at -1.
    for (int r = 0; r < Screen::RatingCount; ++r)
        EXPECT_EQ(rec->rating(Screen::Rating(r)), "") << r;
    EXPECT_EQ(rec->status_Visual(), -1);
    EXPECT_EQ(rec->status_Spat(), -1);

    // Only the water part is filled, so the save leaves the test READY. Any alerts are printed if
    // the save fails.
    rec->SetValues(QStringLiteral("WATER"), true);
    rec->setH2O_Emul(QStringLiteral("0.1%"));
    ASSERT_TRUE(rec->Save_Screen(ann.Emp_Num, ann.Station)) << dialogs.alerts.join('|').toStdString();
    EXPECT_EQ(rec->Status(), "READY");
    EXPECT_EQ(rec->Priority(), "NORMAL");
    EXPECT_FALSE(rec->isChanged());

    // Reloading shows what was stored: the water part is complete (status 0) and the visual part
    // is still -1.
    rec = screening(QStringLiteral("5082"));
    EXPECT_EQ(rec->H2O_Emul(), "0.1%");
    EXPECT_EQ(rec->H2O_Free(), "NEG");
    EXPECT_EQ(rec->Appearance(), "");
    EXPECT_EQ(rec->status_Spat(), 0);
    EXPECT_EQ(rec->status_Visual(), -1);

    // Completing the visual part finishes the screening. The record reads DONE while its tracking
    // row moves to PENDING.
    rec->SetValues(QStringLiteral("VISUAL"), true);
    rec->setBabbitt(QStringLiteral("VLITE"));
    rec->setStatus_Image(0);
    ASSERT_TRUE(rec->Save_Screen(ann.Emp_Num, ann.Station));
    EXPECT_EQ(rec->Status(), "DONE");
    EXPECT_EQ(trackingStatus(5082, QStringLiteral("SCREEN")), "PENDING"); // waits for review, no longer ready
    EXPECT_EQ(stored(QStringLiteral("SELECT BABBITT FROM lab_testgroup_screen WHERE LAB_ID = 5082")).toString(),
              "VLITE");
    // The reload fetches only READY runs, so after completion it finds nothing and the ratings
    // stay empty.
    EXPECT_EQ(screening(QStringLiteral("5082"))->Appearance(), ""); // no READY run to load
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

TEST_P(RecordsOnLabDb, NoScreeningIsStoredForASampleWithoutTheTest)
{
    // Sample 5001 has no SCREEN test, so the save is refused and nothing is stored for it.
    std::unique_ptr<Screen> rec = screening(QStringLiteral("5001"));
    rec->SetValues(QStringLiteral("VISUAL"), true);
    rec->Save_Screen(ann.Emp_Num, ann.Station);
    EXPECT_NE(rec->Status(), "DONE");
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM lab_testgroup_screen WHERE LAB_ID = 5001")).toInt(), 0);
}

TEST_P(RecordsOnLabDb, AScreeningTestActionFinishesTheTest)
{
    std::unique_ptr<Screen> rec = screening(QStringLiteral("5084"));
    rec->setOdor(QStringLiteral("BURNT"));
    // A test action finishes the test even though only one rating is set.
    rec->setTest_Action(QStringLiteral("SKIP"));
    ASSERT_TRUE(rec->Save_Screen(1003, ann.Station));
    EXPECT_EQ(rec->Status(), "DONE");
    EXPECT_EQ(trackingStatus(5084, QStringLiteral("SCREEN")), "DONE");
}

TEST_P(RecordsOnLabDb, ParticleCountsAreImportedRepeatedAndImportedAgain)
{
    PrtCount rec(db, session, dialogs, ann);
    // Work order 00107004 resolves to lab id 5085, and importing the counts finishes run 1.
    rec.Save_Results(QStringLiteral("00107004"), ann.Emp_Num, QStringLiteral("10"), QStringLiteral("1200"),
                     QStringLiteral("340"), QStringLiteral("80"), QStringLiteral("12"), QStringLiteral("3"),
                     QStringLiteral("1"), QStringLiteral("0"), QString());
    EXPECT_TRUE(rec.saveOk());
    EXPECT_EQ(rec.Status(), "DONE");
    EXPECT_EQ(rec.Lab_Id(), "5085");
    EXPECT_EQ(rec.Lab_Code(), "VELMOR");
    EXPECT_EQ(rec.Run_no(), 1);
    EXPECT_EQ(trackingStatus(5085, QStringLiteral("PrtCount")), "DONE");

    // A repeat adds run 2 as READY with RETEST priority and a comment naming the operator.
    ASSERT_TRUE(rec.Redo_Sample(QStringLiteral("00107004"), QString()));
    const ws::labdb::ResultTable repeat = lab->sql().query(
        QStringLiteral("SELECT STATUS, PRIORITY, COMMENTS FROM lab_tracking WHERE LAB_ID = 5085 AND "
                       "TEST_GROUP = 'PrtCount' AND RUN_NO = 2"));
    ASSERT_EQ(repeat.rows.size(), 1);
    EXPECT_EQ(repeat.rows.first(), (QVariantList{"READY", "RETEST", "Test inserted by technician (Ann Weigher)"}));

    // Importing into run 2 with empty counts leaves it READY. saveOk is therefore false, while the
    // record still takes run 2's state.
    rec.Save_Results(QStringLiteral("00107004"), ann.Emp_Num, QStringLiteral("10"), QString(), QString(), QString(),
                     QString(), QString(), QString(), QString(), QString());
    EXPECT_FALSE(rec.saveOk());
    EXPECT_EQ(rec.Status(), "READY");
    EXPECT_EQ(rec.Run_no(), 2);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

TEST_P(RecordsOnLabDb, AParticleCountTestActionFinishesTheTest)
{
    PrtCount rec(db, session, dialogs, ann);
    EXPECT_TRUE(rec.Remove_Sample(QStringLiteral("00107010"), QStringLiteral("CANCEL")));
    EXPECT_EQ(stored(QStringLiteral("SELECT STATUS FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
                                    "WHERE s.WORK_ORDER_NO = '00107010' AND t.TEST_GROUP = 'PrtCount'"))
                  .toString(),
              "DONE");
}

// Each test runs on both backends; backendName names the instances in the output.
INSTANTIATE_TEST_SUITE_P(Backends, RecordsOnLabDb, ::testing::Values(Backend::Embedded, Backend::FreeTds),
                         ws::support::backendName);

} // namespace
