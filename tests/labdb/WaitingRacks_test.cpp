/*
 * Checks that the waiting-rack list the station gets from texts::outstandingRacks matches a count
 * taken straight from the tracking, sample, rack and test-group tables. Each parameter runs one
 * change statement on the direct connection. Every filter in Filters then compares the listed rows
 * with the direct count, rack by rack. A second test strips the waiting triggers and the
 * labrack_waiting table from a file, marks it as format 2 and reopens it. The open must bring the
 * format up to LabSchema::FORMAT_VERSION, give a correct list and keep following later changes.
 */
#include "LabFixture.h"
#include "StationTexts.h"

#include "labdb/LabSchema.h"
#include "labdb/SqliteDb.h"

#include <functional>

namespace ws::labdb::test {
namespace {

// The waiting racks counted from the tests themselves, as the list must show them: rack id,
// number of waiting tests and the earliest received sample among them, in description order.
QStringList countedFromTheTests(LabDatabase& lab, const QString& group, const QString& priority, bool scale)
{
    // An empty group or priority binds as '' and so drops that filter. ?3 is set only for the
    // scale station and keeps just tests of groups that need a weight and are not weighed yet. The
    // inner join to labrack_racks leaves out samples with no rack, and the lab code is taken from
    // the rack, not the sample. Each rack gives one row, ordered by its description, which is the
    // order the list is compared in.
    const ResultTable table = lab.sql().query(
        QStringLiteral("SELECT r.RACK_ID, COUNT(*), MIN(s.RECEIVED_DATETIME) FROM lab_tracking t "
                       "JOIN lab_samples s ON s.LAB_ID = t.LAB_ID JOIN labrack_racks r ON r.RACK_ID = s.RACK_ID "
                       "JOIN lab_test_groups g ON g.TEST_GROUP = t.TEST_GROUP "
                       "WHERE r.LAB_CODE = 'VELMOR' AND (?1 = '' OR t.TEST_GROUP = ?1) AND (?2 = '' OR t.PRIORITY = ?2) "
                       "AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL "
                       "AND (?3 = 0 OR (g.WEIGHT_REQUIRED = 1 AND t.WEIGHED = 0)) "
                       "GROUP BY r.RACK_ID ORDER BY r.RACK_DESC"),
        {group, priority, scale ? 1 : 0});
    QStringList racks;
    // Joins the three columns with spaces, so a rack with two waiting tests gives its id, then 2,
    // then its earliest received time. This is the same shape expectListsFollowTheTests builds
    // from the listed rows.
    for (const QVariantList& row : table.rows)
        racks << text(row.value(0)) + " " + text(row.value(1)) + " " + text(row.value(2));
    return racks;
}

struct Filter {
    const char* group;
    const char* priority;
    const char* station;
};

// An empty group or priority means any. Only "SCALE" turns on the weight condition, so "WEIGH"
// counts every ready, uncompleted test whether or not its group needs a weight.
const Filter Filters[] = {{"KF", "", "SCALE"},  {"KF", "URGENT", "SCALE"}, {"TBN", "", "SCALE"},
                          {"TAN Man", "RUSH", "SCALE"}, {"", "", "WEIGH"}, {"KF", "", "WEIGH"}};

struct Change {
    const char* name;
    const char* statement; // run directly on the laboratory file
};

// Lets gtest print a parameter by its name alone in failure messages instead of dumping its bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class WaitingRacks : public LabFixture, public ::testing::WithParamInterface<Change> {
protected:
    void expectListsFollowTheTests()
    {
        for (const Filter& f : Filters) {
            const QString group = QString::fromLatin1(f.group);
            const QString priority = QString::fromLatin1(f.priority);
            const QString station = QString::fromLatin1(f.station);
            // Labels any failure below with the filter, e.g. "KF//SCALE" for a KF filter with no
            // priority.
            SCOPED_TRACE((group + "/" + priority + "/" + station).toStdString());
            // The listed table is read by column name, so its column order does not matter. Its
            // row order must still match the ORDER BY r.RACK_DESC of the direct count.
            const ResultTable listed = rows(texts::outstandingRacks("VELMOR", group, priority, station));
            QStringList racks;
            for (int row = 0; row < listed.rows.size(); ++row)
                racks << text(listed.value(row, "RACK_ID")) + " " + text(listed.value(row, "SAMPLE_COUNT")) + " "
                        + text(listed.value(row, "RECEIVED_DATETIME"));
            // Station "SCALE" turns on the weight condition of the direct query; any other station
            // runs it without.
            EXPECT_EQ(racks, countedFromTheTests(*direct, group, priority, station == "SCALE"));
        }
    }
};

TEST_P(WaitingRacks, ListFollowsEveryChangeOfTheTestsAndSamples)
{
    // script() runs the whole text, so a Change may hold several statements separated by
    // semicolons, as SampleAddedWithItsTests does.
    direct->sql().script(QString::fromLatin1(GetParam().statement));
    expectListsFollowTheTests();
}

// Each change touches one thing the list depends on: a weight in a result table, completion,
// priority, status, a tracking row added or removed, or a sample. A sample is moved with an
// earlier received time so the MIN column changes too, or taken off its rack, removed, or added
// with its test. The name generator turns each Change name into the test name, so names must stay
// valid identifiers. "AsCreated" runs SELECT 1, which changes nothing, so it checks the data as
// created.
INSTANTIATE_TEST_SUITE_P(
    Changes, WaitingRacks,
    ::testing::Values(
        Change{"AsCreated", "SELECT 1"},
        Change{"WeightWritten", "UPDATE lab_testgroup_kf SET WEIGHT = '1.1' WHERE LAB_ID = "
                                "(SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = '00101005')"},
        Change{"WeightCleared", "UPDATE lab_testgroup_kf SET WEIGHT = NULL WHERE LAB_ID = "
                                "(SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = '00101001')"},
        Change{"TestCompleted", "UPDATE lab_tracking SET DATE_COMPLETED = '2026-12-01 10:00:00' WHERE TEST_GROUP = 'KF' "
                                "AND LAB_ID IN (SELECT LAB_ID FROM lab_samples WHERE RACK_ID = 102)"},
        Change{"PriorityChanged", "UPDATE lab_tracking SET PRIORITY = 'URGENT' WHERE LAB_ID = "
                                  "(SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = '00107001')"},
        Change{"StatusChanged", "UPDATE lab_tracking SET STATUS = 'HOLD' WHERE TEST_GROUP = 'TBN'"},
        Change{"TestAdded", "INSERT INTO lab_tracking (LAB_ID, TEST_GROUP, RUN_NO, STATUS, PRIORITY) "
                            "SELECT LAB_ID, 'KF', 1, 'READY', 'RUSH' FROM lab_samples WHERE WORK_ORDER_NO = '00103004'"},
        Change{"TestRemoved", "DELETE FROM lab_tracking WHERE TEST_GROUP = 'KF' AND LAB_ID = "
                              "(SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = '00101019')"},
        Change{"SampleMoved", "UPDATE lab_samples SET RACK_ID = 108, RECEIVED_DATETIME = '2020-01-01 08:00:00' "
                              "WHERE WORK_ORDER_NO IN ('00101005', '00102009')"},
        Change{"SampleTakenOffItsRack", "UPDATE lab_samples SET RACK_ID = NULL WHERE WORK_ORDER_NO = '00107008'"},
        Change{"SampleRemoved", "DELETE FROM lab_samples WHERE WORK_ORDER_NO = '00105005'"},
        Change{"SampleAddedWithItsTests",
               "INSERT INTO lab_samples (LAB_ID, LAB_CODE, WORK_ORDER_NO, RACK_ID, POSITION, RECEIVED_DATETIME) "
               "VALUES (990001, 'VELMOR', '00108009', 108, 9, '2019-06-01 07:00:00');"
               "INSERT INTO lab_tracking (LAB_ID, TEST_GROUP, RUN_NO, STATUS, PRIORITY) "
               "VALUES (990001, 'KF', 1, 'READY', 'CRITICAL')"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabFixture, FileOfTheSecondFormatGetsTheWaitingCountsWhenOpened)
{
    // Dropping the six waiting triggers and the labrack_waiting table and setting the format row
    // to 2 turns the file into one of the second format.
    direct->sql().script(QStringLiteral(
        "DROP TRIGGER lab_tracking_waiting_new; DROP TRIGGER lab_tracking_waiting_gone;"
        "DROP TRIGGER lab_tracking_waiting_set; DROP TRIGGER lab_samples_waiting_new;"
        "DROP TRIGGER lab_samples_waiting_gone; DROP TRIGGER lab_samples_waiting_set;"
        "DROP TABLE labrack_waiting; UPDATE labdb_info SET VALUE = '2' WHERE NAME = 'format';"));
    // The old connection is closed first, so open() works on the downgraded file and has to
    // upgrade it.
    direct.reset();
    QString reason;
    direct = LabDatabase::open(dbPath(), &reason);
    // open() returns null on failure and fills reason, which is printed here.
    ASSERT_NE(direct, nullptr) << reason.toStdString();
    EXPECT_EQ(text(direct->sql().query(QStringLiteral("SELECT VALUE FROM labdb_info WHERE NAME = 'format'"))
                       .rows.first()
                       .value(0)),
              QString::number(LabSchema::FORMAT_VERSION));
    const ResultTable listed = rows(texts::outstandingRacks("VELMOR", "KF", "", "SCALE"));
    QStringList racks;
    for (int row = 0; row < listed.rows.size(); ++row)
        racks << text(listed.value(row, "RACK_DESC"));
    // Straight after the upgrade, the KF scale list must show these three racks in description
    // order.
    EXPECT_EQ(racks, QStringList({"VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"}));

    // And the counts follow changes from then on.
    direct->sql().script(QStringLiteral("UPDATE lab_tracking SET DATE_COMPLETED = '2026-12-01 10:00:00' "
                                        "WHERE TEST_GROUP = 'KF' AND LAB_ID IN (SELECT LAB_ID FROM lab_samples "
                                        "WHERE RACK_ID = 107)"));
    // Completing the KF tests of one of those racks must drop it, leaving two, which shows the
    // counts keep following changes after the upgrade.
    EXPECT_EQ(rows(texts::outstandingRacks("VELMOR", "KF", "", "SCALE")).rows.size(), 2);
}

} // namespace
} // namespace ws::labdb::test
