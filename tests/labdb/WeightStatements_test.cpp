/*
 * Runs the station's weight statements from StationTexts against the fixture database and checks
 * what the rack load, the test-group counts and the waiting lists show afterwards. Each WeighCase
 * names a result table by its suffix, gives the group as the station spells it, and gives a sample
 * with its rack position. weigh() writes the weight to the result table first and then to
 * lab_tracking. The parameterized tests check that a weight sets the sample DONE and lowers the
 * to-be-weighed count by one, and that a null weight undoes both. The fixed tests cover a tracking
 * weight not being overwritten, weighing the last sample of a group or priority, and a completed
 * test.
 */
#include "LabFixture.h"
#include "StationTexts.h"

namespace ws::labdb::test {
namespace {

struct WeighCase {
    const char* suffix;
    const char* group; // as the station holds it
    const char* labId;
    const char* rack;
    int position;
};

class WeightTest : public LabFixture, public ::testing::WithParamInterface<WeighCase> {
protected:
    // Returns the status at the given rack position, or "(none)" when no row has that position. A
    // missing sample then shows in the failed expectation instead of matching some status.
    QString statusAt(const QString& rack, const QString& group, int position)
    {
        const ResultTable table = rows(texts::rackLoad(rack, group, true));
        for (int r = 0; r < table.rows.size(); ++r) {
            if (table.value(r, "POSITION").toInt() == position)
                return text(table.value(r, "STATUS"));
        }
        return QStringLiteral("(none)");
    }

    int toBeWeighed(const QString& group)
    {
        const ResultTable table = rows(texts::testGroupCount("VELMOR", true));
        for (int r = 0; r < table.rows.size(); ++r) {
            // Compared without case because the station's spelling of a group, e.g. "TAN AUTO",
            // can differ from the one the count returns.
            if (text(table.value(r, "TEST_GROUP")).compare(group, Qt::CaseInsensitive) == 0)
                return table.value(r, "TOBEWEIGHED").toInt();
        }
        // A group missing from the count means nothing of it is left to weigh, hence 0.
        return 0;
    }

    void weigh(const QString& weight)
    {
        const WeighCase& c = GetParam();
        // The weight is a SQL fragment with its own quotes and spaces, " '12.34' " or " null ",
        // placed as is into the statement. 1002 is the employee number that is later read back as
        // EMP_NUM.
        rows(texts::resultUpdate(QString::fromLatin1(c.suffix), weight, 1002, QString::fromLatin1(c.labId), 1));
        rows(texts::trackingUpdate(weight, QString::fromLatin1(c.labId), QString::fromLatin1(c.group)));
    }
};

TEST_P(WeightTest, AWrittenWeightMakesTheSampleDoneAndLowersTheCount)
{
    const WeighCase& c = GetParam();
    const QString rack = QString::fromLatin1(c.rack);
    const QString group = QString::fromLatin1(c.group);
    const int before = toBeWeighed(group);
    ASSERT_EQ(statusAt(rack, group, c.position), "READY");

    weigh(QStringLiteral(" '12.34' "));

    EXPECT_EQ(statusAt(rack, group, c.position), "DONE");
    EXPECT_EQ(toBeWeighed(group), before - 1);
    // The weight must land both in lab_tracking and in the group's result table named testgroup_
    // plus the suffix.
    const ResultTable tracked = rows(QStringLiteral("select weight, emp_num from lab.dbo.lab_tracking where lab_id = ")
                                     + c.labId + " and test_group = '" + c.group + "'");
    EXPECT_EQ(text(tracked.value(0, "WEIGHT")), "12.34");
    const ResultTable result = rows(QStringLiteral("select weight, emp_num from lab.dbo.testgroup_") + c.suffix
                                    + " where lab_id = " + c.labId);
    EXPECT_EQ(text(result.value(0, "WEIGHT")), "12.34");
    EXPECT_EQ(text(result.value(0, "EMP_NUM")), "1002");
}

TEST_P(WeightTest, ANullWeightTakesTheResultBack)
{
    const WeighCase& c = GetParam();
    const QString group = QString::fromLatin1(c.group);
    const int before = toBeWeighed(group);
    weigh(QStringLiteral(" '12.34' "));
    // Writing null after a weight must bring back READY and restore the count taken before either
    // write.
    weigh(QStringLiteral(" null "));
    EXPECT_EQ(statusAt(QString::fromLatin1(c.rack), group, c.position), "READY");
    EXPECT_EQ(toBeWeighed(group), before);
}

// Two cases share the tanauto table with different spellings of the group, so the case-insensitive
// lookups are exercised.
INSTANTIATE_TEST_SUITE_P(ResultTables, WeightTest,
                         ::testing::Values(WeighCase{"kf", "KF", "5005", "VEL-KF-0001", 5},
                                           WeighCase{"tanman", "TAN Man", "5074", "VEL-TANM-0001", 2},
                                           WeighCase{"tanauto", "TAN Auto", "5057", "VEL-TAN-0001", 1},
                                           WeighCase{"tanauto", "TAN AUTO", "5058", "VEL-TAN-0001", 2},
                                           WeighCase{"tbn", "TBN", "5039", "VEL-TBN-0001", 3},
                                           WeighCase{"SpecGravity", "SPECGRAVITY", "5081", "VEL-SG-0001", 1}));

TEST_F(WeightTest, TheTrackingWeightIsWrittenOnlyOnce)
{
    // The second update with another weight must leave the first one, 1.11, in place.
    rows(texts::trackingUpdate(QStringLiteral(" '1.11' "), QStringLiteral("5005"), QStringLiteral("KF")));
    rows(texts::trackingUpdate(QStringLiteral(" '2.22' "), QStringLiteral("5005"), QStringLiteral("KF")));
    const ResultTable tracked = rows(QStringLiteral("select weight from lab.dbo.lab_tracking where lab_id = 5005"));
    EXPECT_EQ(text(tracked.value(0, "WEIGHT")), "1.11");
}

TEST_F(WeightTest, WeighingTheLastSampleOfAPriorityOrGroupTakesItOffTheLists)
{
    // Only the result table is written here, with no tracking update. The TAN Man RUSH entries
    // must still leave both the priority list and the waiting list. The test relies on this sample
    // being the last one waiting there.
    rows(texts::resultUpdate(QStringLiteral("tanman"), QStringLiteral(" '10.01' "), 1001, QStringLiteral("5077"), 1));
    EXPECT_TRUE(rows(texts::rackPriority("VELMOR", "TAN Man", true)).rows.isEmpty());
    EXPECT_TRUE(rows(texts::outstandingRacks("VELMOR", "TAN Man", "RUSH", "SCALE")).rows.isEmpty());

    for (const char* labId : {"5081", "5086"})
        rows(texts::resultUpdate(QStringLiteral("SpecGravity"), QStringLiteral(" '20.5' "), 1001,
                                 QString::fromLatin1(labId), 1));
    EXPECT_TRUE(rows(texts::outstandingRacks("VELMOR", "SPECGRAVITY", "", "SCALE")).rows.isEmpty());
    // Once these SpecGravity samples are weighed, the group must be gone from the count rather
    // than listed with zero.
    const ResultTable counts = rows(texts::testGroupCount("VELMOR", true));
    for (int r = 0; r < counts.rows.size(); ++r)
        EXPECT_NE(text(counts.value(r, "TEST_GROUP")), "SPECGRAVITY");
}

TEST_F(WeightTest, AWeightForACompletedTestChangesNothing)
{
    // Marks the KF result as completed first, so the weight written next must be ignored and the
    // column stays null.
    rows(QStringLiteral("update lab.dbo.testgroup_kf set date_completed = getdate() where lab_id = 5006"));
    rows(texts::resultUpdate(QStringLiteral("kf"), QStringLiteral(" '1.5' "), 1001, QStringLiteral("5006"), 1));
    const ResultTable result = rows(QStringLiteral("select weight from lab.dbo.testgroup_kf where lab_id = 5006"));
    EXPECT_TRUE(result.value(0, "WEIGHT").isNull());
}

} // namespace
} // namespace ws::labdb::test
