/*
 * Compares the waiting racks that Rack::Get_Samples lists on the demo laboratory with counts taken
 * straight from its tracking, sample, rack and test-group tables. Each parameterised case first
 * runs one direct change, then checks a fixed set of station, group and priority filters. The
 * format test drops the waiting table and its triggers and marks the file as format 2, reopens it,
 * and expects the reported format to be LabSchema::FORMAT_VERSION and the lists to match before
 * and after a further change.
 */
#include "racks/Rack.h"

#include "core/Laboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/LabSchema.h"
#include "labdb/SqliteDb.h"
#include "support/DemoLabTest.h"

using namespace ws;
using namespace ws::racks;

namespace {

// The waiting racks that Get_Samples lists, followed through changes made to the laboratory's
// tests and samples directly: they must be what the tests themselves say.
class WaitingRacks : public support::DemoLabTest {
protected:
    // Rack id, number of waiting tests and earliest received sample of each rack listed.
    QStringList listed(const QString& station, const QString& group, const QString& priority)
    {
        const results::Operator employee{station, 1001, core::LabCode, QStringLiteral("Ann Weigher")};
        // A fresh rack per call so the station given here decides the weighing arguments
        // Get_Samples sends.
        Rack rack(db, session, dialogs, *clock, employee);
        db::Recordset rs = rack.Get_Samples(group, priority);
        QStringList racks;
        // Each rack becomes "id count received" so the list compares as text with counted().
        for (; !rs.eof(); rs.moveNext())
            racks << rs.text(QStringLiteral("RACK_ID")) + " " + rs.text(QStringLiteral("SAMPLE_COUNT")) + " "
                    + text(rs.field(QStringLiteral("RECEIVED_DATETIME")));
        return racks;
    }

    // The same counted from the tests themselves.
    QStringList counted(const QString& station, const QString& group, const QString& priority)
    {
        // ?1 and ?2 left empty match every group and priority; ?3 is 1 only for SCALE, which
        // limits the count to unweighed tests of weight-required groups, as Get_Samples asks for
        // that station. Only READY, uncompleted tests count, ordered by rack description.
        const labdb::ResultTable table = lab->sql().query(
            QStringLiteral("SELECT r.RACK_ID, COUNT(*), MIN(s.RECEIVED_DATETIME) FROM lab_tracking t "
                           "JOIN lab_samples s ON s.LAB_ID = t.LAB_ID JOIN labrack_racks r ON r.RACK_ID = s.RACK_ID "
                           "JOIN lab_test_groups g ON g.TEST_GROUP = t.TEST_GROUP "
                           "WHERE r.LAB_CODE = 'VELMOR' AND (?1 = '' OR t.TEST_GROUP = ?1) "
                           "AND (?2 = '' OR t.PRIORITY = ?2) AND t.STATUS = 'READY' AND t.DATE_COMPLETED IS NULL "
                           "AND (?3 = 0 OR (g.WEIGHT_REQUIRED = 1 AND t.WEIGHED = 0)) "
                           "GROUP BY r.RACK_ID ORDER BY r.RACK_DESC"),
            {group, priority, station == QLatin1String("SCALE") ? 1 : 0});
        QStringList racks;
        for (const QVariantList& row : table.rows) {
            // An aggregate answers the stored text; the procedure's column is a date-time.
            const QDateTime received = labdb::SqliteDb::dateFrom(row.value(2));
            racks << text(row.value(0)) + " " + text(row.value(1)) + " "
                    + text(received.isValid() ? QVariant(received) : row.value(2));
        }
        return racks;
    }

    void expectListsFollowTheTests()
    {
        const char* const filters[][3] = {{"SCALE", "KF", ""},      {"SCALE", "KF", "URGENT"}, {"SCALE", "TBN", ""},
                                          {"SCALE", "TAN Man", "RUSH"}, {"WEIGH", "", ""},     {"WEIGH", "KF", ""}};
        for (const auto& f : filters) {
            const QString station = QString::fromLatin1(f[0]);
            const QString group = QString::fromLatin1(f[1]);
            const QString priority = QString::fromLatin1(f[2]);
            SCOPED_TRACE((station + "/" + group + "/" + priority).toStdString());
            const QStringList expected = counted(station, group, priority);
            // Keeps the check from passing vacuously: the unfiltered KF list must hold at least
            // one rack.
            EXPECT_FALSE(expected.isEmpty() && group == QLatin1String("KF") && priority.isEmpty());
            EXPECT_EQ(listed(station, group, priority), expected);
        }
        // Neither side may have raised an alert while listing.
        EXPECT_EQ(dialogs.alerts, QStringList());
    }
};

struct Change {
    const char* name;
    const char* statements; // run directly on the laboratory file
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class WaitingRacksChange : public WaitingRacks, public ::testing::WithParamInterface<Change> {};

TEST_P(WaitingRacksChange, ListFollowsEveryChangeOfTheTestsAndSamples)
{
    // The change goes straight to the laboratory file, bypassing Rack, before the lists are
    // compared.
    lab->sql().script(QString::fromLatin1(GetParam().statements));
    expectListsFollowTheTests();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WaitingRacksChange,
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
               "VALUES (990001, 'KF', 1, 'READY', 'CRITICAL')"},
        Change{"TestsBeforeTheirSample",
               "INSERT INTO lab_tracking (LAB_ID, TEST_GROUP, RUN_NO, STATUS, PRIORITY) "
               "VALUES (990002, 'KF', 1, 'READY', 'URGENT');"
               "INSERT INTO lab_samples (LAB_ID, LAB_CODE, WORK_ORDER_NO, RACK_ID, POSITION, RECEIVED_DATETIME) "
               "VALUES (990002, 'VELMOR', '00106002', 106, 2, '2018-03-01 07:00:00')"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaitingRacks, FileOfTheSecondFormatGetsTheCountsWhenOpened)
{
    lab->sql().script(QStringLiteral(
        "DROP TRIGGER lab_tracking_waiting_new; DROP TRIGGER lab_tracking_waiting_gone;"
        "DROP TRIGGER lab_tracking_waiting_set; DROP TRIGGER lab_samples_waiting_new;"
        "DROP TRIGGER lab_samples_waiting_gone; DROP TRIGGER lab_samples_waiting_set;"
        "DROP TABLE labrack_waiting; UPDATE labdb_info SET VALUE = '2' WHERE NAME = 'format';"));
    // Closes the file before opening it again from the same path.
    lab.reset();
    QString reason;
    lab = labdb::LabDatabase::open(dbPath(), &reason);
    ASSERT_NE(lab, nullptr) << reason.toStdString();
    EXPECT_EQ(text(stored(QStringLiteral("SELECT VALUE FROM labdb_info WHERE NAME = 'format'"))),
              QString::number(labdb::LabSchema::FORMAT_VERSION));
    expectListsFollowTheTests();
    // And the counts follow changes from then on.
    lab->sql().script(QStringLiteral("UPDATE lab_tracking SET DATE_COMPLETED = '2026-12-01 10:00:00' "
                                     "WHERE TEST_GROUP = 'KF' AND LAB_ID IN (SELECT LAB_ID FROM lab_samples "
                                     "WHERE RACK_ID = 107)"));
    expectListsFollowTheTests();
    // Once rack 107's KF tests are completed, two racks are expected to remain waiting for SCALE
    // and KF.
    EXPECT_EQ(listed(QStringLiteral("SCALE"), QStringLiteral("KF"), QString()).size(), 2);
}

} // namespace
