/*
 * Tests how repeating a particle count through Redo_Sample affects the demo laboratory's runs,
 * rack layout and outstanding counts. Repeating a waiting run leaves the work order in its rack
 * slot on run 2 without changing the outstanding count. It also closes run 1 as DONE, with REDO
 * and a completion date. Repeating a sample whose counts were already saved leaves run 1 without a
 * test action and shows only run 2 on the rack. The fixture's helpers read the loaded layout, the
 * PrtCount outstanding count, and single run columns straight from lab_tracking.
 */
#include "racks/Rack.h"

#include "results/PrtCount.h"
#include "support/DemoLabTest.h"

using namespace ws;
using namespace ws::racks;

namespace {

// Rack VEL-MIX-0001 waits for particle counts at positions 2, 4 and 10 (work orders 00107002,
// 00107004, 00107010), each in run 1.
const QString mixRack = QStringLiteral("VEL-MIX-0001");
const QString prtCount = QStringLiteral("PrtCount");

struct OutstandingRunsTest : support::DemoLabTest {
    results::Operator pc{QStringLiteral("PC"), 1001, QStringLiteral("VELMOR"), QStringLiteral("Ann Weigher")};

    // Each repeat goes through a fresh PrtCount record for the fixture's operator, with an empty
    // QVariant as the second argument. The return value is whether the repeat succeeded.
    bool repeat(const QString& workOrder)
    {
        results::PrtCount rec(db, session, dialogs, pc);
        return rec.Redo_Sample(workOrder, QVariant());
    }

    // The work order shown at each of the first positions of the loaded rack.
    static QStringList workOrders(const Rack& rack, int count)
    {
        // Positions are counted from 1, so a count of 10 reads slots 1 to 10, and an empty
        // Sample_Desc stands for an empty slot.
        QStringList shown;
        for (int i = 1; i <= count; ++i)
            shown.append(rack.Pos(i)->Sample_Desc());
        return shown;
    }

    int outstanding(Rack& rack, const QString& testGroup)
    {
        // Passing false counts every test group, not only the weighed ones; a group with no row
        // counts as 0.
        db::Recordset rs = rack.Rack_Outstanding_Tests(false);
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.text(QStringLiteral("TEST_GROUP")) == testGroup)
                return rs.field(QStringLiteral("COUNT")).toInt();
        }
        return 0;
    }

    QVariant run(const QString& column, const QString& workOrder, int runNo)
    {
        // The column name is spliced into the SQL text, while the work order and run number are
        // bound as parameters, and the query is fixed to the PrtCount group.
        return stored(QStringLiteral("SELECT t.%1 FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
                                     "WHERE s.WORK_ORDER_NO = ? AND t.TEST_GROUP = 'PrtCount' AND t.RUN_NO = ?")
                          .arg(column),
                      {workOrder, runNo});
    }
};

// The expected work orders for slots 1 to 10 of the mix rack, with an empty string wherever no
// sample sits.
const QStringList mixLayout = {"", "00107002", "", "00107004", "", "", "", "", "", "00107010"};

TEST_F(OutstandingRunsTest, ARepeatOfAWaitingSampleKeepsEverySampleInItsSlot)
{
    Rack rack(db, session, dialogs, *clock, pc);
    // The count is taken before the repeat, so finding it unchanged afterwards shows that run 2
    // replaced run 1 rather than adding a test.
    const int before = outstanding(rack, prtCount);
    ASSERT_TRUE(repeat(QStringLiteral("00107002"))) << dialogs.alerts.join("|").toStdString();

    rack.Rack_Load(mixRack, prtCount);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join("|").toStdString();
    // The rack still holds exactly MIN_POSITIONS slots, so the repeat added no slot.
    ASSERT_EQ(rack.Pos().size(), std::size_t(Rack::MIN_POSITIONS));
    EXPECT_EQ(workOrders(rack, 10), mixLayout);
    EXPECT_EQ(rack.Pos(2)->Run_no(), 2);
    EXPECT_EQ(rack.Pos(2)->Priority(), "RETEST");
    EXPECT_EQ(rack.Pos(2)->Status(), "READY");
    EXPECT_FALSE(rack.Pos(3)->Active());
    EXPECT_EQ(outstanding(rack, prtCount), before) << "the repeat replaces the waiting run";
}

TEST_F(OutstandingRunsTest, TheNewRunEndsTheOpenOne)
{
    ASSERT_TRUE(repeat(QStringLiteral("00107004")));
    EXPECT_EQ(run(QStringLiteral("STATUS"), QStringLiteral("00107004"), 1), QVariant(QStringLiteral("DONE")));
    EXPECT_EQ(run(QStringLiteral("TEST_ACTION"), QStringLiteral("00107004"), 1), QVariant(QStringLiteral("REDO")));
    EXPECT_FALSE(run(QStringLiteral("DATE_COMPLETED"), QStringLiteral("00107004"), 1).isNull());
    EXPECT_EQ(run(QStringLiteral("STATUS"), QStringLiteral("00107004"), 2), QVariant(QStringLiteral("READY")));
    EXPECT_TRUE(run(QStringLiteral("DATE_COMPLETED"), QStringLiteral("00107004"), 2).isNull());
}

TEST_F(OutstandingRunsTest, ARepeatOfAFinishedSampleShowsOnlyTheNewRun)
{
    results::PrtCount counts(db, session, dialogs, pc);
    // Saving counts finishes run 1 of 00107010 before the repeat, so the repeat finds no open run
    // to mark REDO.
    counts.Save_Results(QStringLiteral("00107010"), pc.Emp_Num, QStringLiteral("10"), QStringLiteral("1200"),
                        QStringLiteral("300"), QStringLiteral("40"), QStringLiteral("12"), QStringLiteral("3"),
                        QStringLiteral("1"), QStringLiteral("0"), QString());
    ASSERT_TRUE(counts.saveOk()) << dialogs.alerts.join("|").toStdString();
    ASSERT_TRUE(repeat(QStringLiteral("00107010")));
    EXPECT_TRUE(run(QStringLiteral("TEST_ACTION"), QStringLiteral("00107010"), 1).isNull()) << "already finished";

    Rack rack(db, session, dialogs, *clock, pc);
    rack.Rack_Load(mixRack, prtCount);
    EXPECT_EQ(workOrders(rack, 10), mixLayout);
    EXPECT_EQ(rack.Pos(10)->Run_no(), 2);
    EXPECT_EQ(rack.Pos(10)->Status(), "READY");
    EXPECT_EQ(rack.Pos().size(), std::size_t(Rack::MIN_POSITIONS));
}

} // namespace
