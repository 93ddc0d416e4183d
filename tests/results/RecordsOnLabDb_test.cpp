#include "results/PrtCount.h"
#include "results/Screen.h"

#include "support/DemoLab.h"

using namespace ws::results;

namespace {

struct RecordsOnLabDbTest : DemoLab {
    Operator ann{QStringLiteral("SCREENING"), 1001, QStringLiteral("VELMOR"), QStringLiteral("Ann Weigher")};

    // A sample that waits for the test group.
    QString waitingSample(const QString& testGroup)
    {
        return stored(QStringLiteral("SELECT LAB_ID FROM lab_tracking WHERE TEST_GROUP = ? AND STATUS = 'READY' "
                                     "ORDER BY LAB_ID"),
                      {testGroup})
            .toString();
    }
    // The lab number the particle-count procedures take: the sample's work order.
    QString labNumber(const QString& labId)
    {
        return stored(QStringLiteral("SELECT WORK_ORDER_NO FROM lab_samples WHERE LAB_ID = ?"),
                      {labId.toLongLong()})
            .toString();
    }
    QString trackingStatus(const QString& labId, const QString& testGroup)
    {
        return stored(QStringLiteral("SELECT STATUS FROM lab_tracking WHERE LAB_ID = ? AND TEST_GROUP = ? "
                                     "ORDER BY RUN_NO DESC"),
                      {labId.toLongLong(), testGroup})
            .toString();
    }
};

TEST_P(RecordsOnLabDbTest, ScreeningRatingsAreSavedAndReadBack)
{
    const QString labId = waitingSample(QStringLiteral("SCREEN"));
    ASSERT_FALSE(labId.isEmpty());
    Screen rec(db, dialogs);
    rec.setLab_Id(labId);
    rec.setLab_Code(QStringLiteral("VELMOR"));
    rec.setRun_no(1);
    rec.Get_Current_Results();
    rec.SetValues(QStringLiteral("VISUAL"), true);
    rec.SetValues(QStringLiteral("WATER"), true);
    rec.setSilt(QStringLiteral("LIGHT"));
    ASSERT_TRUE(rec.Save_Screen(ann.Emp_Num, ann.Station)) << dialogs.alerts.join("|").toStdString();
    EXPECT_FALSE(rec.Status().isEmpty());
    EXPECT_FALSE(rec.isChanged());

    Screen reloaded(db, dialogs);
    reloaded.setLab_Id(labId);
    reloaded.setLab_Code(QStringLiteral("VELMOR"));
    reloaded.Get_Current_Results();
    EXPECT_EQ(reloaded.Appearance(), "NORML");
    EXPECT_EQ(reloaded.Silt(), "LIGHT");
    EXPECT_EQ(reloaded.H2O_Emul(), "NEG");
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join("|").toStdString();
}

TEST_P(RecordsOnLabDbTest, ParticleCountsAreImported)
{
    const QString labId = waitingSample(QStringLiteral("PrtCount"));
    ASSERT_FALSE(labId.isEmpty());
    PrtCount rec(db, session, ann);
    rec.Save_Results(labNumber(labId), ann.Emp_Num, QStringLiteral("10"), QStringLiteral("1200"), QStringLiteral("300"),
                     QStringLiteral("40"), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("1"),
                     QStringLiteral("0"), QString());
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join("|").toStdString();
    EXPECT_TRUE(rec.saveOk());
    EXPECT_EQ(rec.Status(), "DONE");
    EXPECT_EQ(rec.Lab_Id(), labId);
    EXPECT_EQ(trackingStatus(labId, QStringLiteral("PrtCount")), "DONE");
}

TEST_P(RecordsOnLabDbTest, RepeatParticleCountIsOrdered)
{
    const QString labId = waitingSample(QStringLiteral("PrtCount"));
    ASSERT_FALSE(labId.isEmpty());
    PrtCount rec(db, session, ann);
    EXPECT_TRUE(rec.Redo_Sample(labNumber(labId), QString())) << dialogs.alerts.join("|").toStdString();
    EXPECT_EQ(trackingStatus(labId, QStringLiteral("PrtCount")), "READY");
}

TEST_P(RecordsOnLabDbTest, TestActionRemovesTheSample)
{
    const QString labId = waitingSample(QStringLiteral("PrtCount"));
    ASSERT_FALSE(labId.isEmpty());
    PrtCount rec(db, session, ann);
    EXPECT_TRUE(rec.Remove_Sample(labNumber(labId), QStringLiteral("CANCEL"))) << dialogs.alerts.join("|").toStdString();
    EXPECT_NE(trackingStatus(labId, QStringLiteral("PrtCount")), "READY");
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsOnLabDbTest, ::testing::Values(Backend::Embedded, Backend::FreeTds), backendName);

} // namespace
