/*
 * Runs VerificationRecord on the demo laboratory database, with the operator number read through a
 * lambda at each save. The first test follows the session through a day: BAL01 is due with a pass
 * dated the day before, BAL02 has none and gets a last date a week before now, a FAIL changes
 * neither flag nor date, a PASS late in the day clears the requirement and sets today for BAL01
 * only, and a minute after midnight the check is due again with the same last date. The second
 * reads the saved row back.
 */
#include "weighing/VerificationRecord.h"

#include "support/DemoLabTest.h"

namespace ws::weighing {
namespace {

const QString Balance = QStringLiteral("BAL01");

// The verification record on the demo laboratory.
class VerificationRecordOnDemoLaboratory : public support::DemoLabTest {
protected:
    qint16 operatorNumber = 1001;
    // The lambda reads operatorNumber through this at each save, so setting the member before
    // Save_Check changes the EMP_NUM stored.
    VerificationRecord record{db, session, *clock, [this] { return operatorNumber; }};
};

TEST_F(VerificationRecordOnDemoLaboratory, VerificationIsDueUntilAPassIsRecordedThatDay)
{
    const QDateTime yesterdays(QDate(2026, 11, 30), QTime(7, 45));
    record.Check_Required(Balance);
    EXPECT_TRUE(session.StdCheck_Required);
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime(), yesterdays);
    record.Check_Required(QStringLiteral("BAL02")); // never verified
    EXPECT_TRUE(session.StdCheck_Required);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime(), clock->now().addDays(-7));

    ASSERT_TRUE(record.Save_Check(Balance, "FAIL", "2g_RESULT=2.1;2g_TOLERANCE=0.001;"));
    EXPECT_TRUE(session.StdCheck_Required);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime(), yesterdays);

    const QDateTime lateInTheDay(QDate(2026, 12, 1), QTime(23, 59));
    clock->setNow(lateInTheDay);
    ASSERT_TRUE(record.Save_Check(Balance, "PASS",
                                 "2g_RESULT=2.0001;2g_TOLERANCE=0.001;10g_RESULT=10.0002;10g_TOLERANCE=0.002;"
                                 "100g_RESULT=100.0003;100g_TOLERANCE=0.005;"));
    EXPECT_FALSE(session.StdCheck_Required);
    EXPECT_TRUE(session.StdCheck_Today);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime(), lateInTheDay);
    record.Check_Required(QStringLiteral("BAL02"));
    EXPECT_TRUE(session.StdCheck_Required);

    clock->setNow(QDateTime(QDate(2026, 12, 2), QTime(0, 1)));
    record.Check_Required(Balance);
    EXPECT_TRUE(session.StdCheck_Required);
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime(), lateInTheDay);
}

TEST_F(VerificationRecordOnDemoLaboratory, ARecordedCheckKeepsItsValues)
{
    operatorNumber = 1002;
    ASSERT_TRUE(record.Save_Check(Balance, "PASS", "2g_RESULT=2.0001;"));
    // The query filters on the operator number set just above, so the single row found is the one
    // this save wrote.
    const labdb::ResultTable table = rows(QStringLiteral("select * from labrack.dbo.instrument_checkStd "
                                                         "where emp_num = 1002 and status = 'PASS'"));
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(text(table.value(0, "INSTRUMENT_ID")), "BAL01");
    EXPECT_EQ(text(table.value(0, "LAB_CODE")), "VELMOR");
    EXPECT_EQ(text(table.value(0, "DATE_CREATED")), "2026-12-01 09:30:00");
    EXPECT_EQ(text(table.value(0, "RESULT")), "2g_RESULT=2.0001;");
}

} // namespace
} // namespace ws::weighing
