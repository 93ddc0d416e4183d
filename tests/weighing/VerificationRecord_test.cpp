/*
 * Checks VerificationRecord on ScriptedDb, which answers statements from a queue of scripted
 * replies and records each statement text in factory.statements. Check_Required runs the
 * check_standard_required procedure for one instrument and sets the session from the answer:
 * StdCheck_Required only for a flag of exactly Y, Last_Verification_Date from the date column, and
 * StdCheck_Today when that date falls on the clock's calendar day. An error reply or debug mode
 * clears both flags and sets the last date a week before now. Save_Check inserts one row and, only
 * when the insert succeeds, runs the same check for the instrument just saved.
 */
#include "weighing/VerificationRecord.h"

#include "platform/ManualClock.h"
#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

#include <functional>

namespace ws::weighing {
namespace {

const QStringList CheckColumns = {"CHECK_REQUIRED", "LAST_VERIFICATION_DATE"};

// The verification record on the scripted database: every statement sent is recorded.
class CheckRequired : public ::testing::Test, public support::ScriptedDb {
protected:
    // Queues one reply of a single row under the two columns the check reads; replies are used in
    // the order queued, as the save test relies on.
    void answerCheck(const QVariant& required, const QVariant& lastDate)
    {
        answer(CheckColumns, {{required, lastDate}});
    }

    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    // The operator is always 1234, which is why 1234 appears as EMP_NUM in the expected insert
    // texts.
    VerificationRecord record{db, session, clock, [] { return qint16(1234); }};
};

struct DayCase {
    const char* name;
    QDateTime now;
    QVariant lastVerification;
    bool today;
};

// googletest calls PrintTo to print a parameter, so a failing case is named by its text rather
// than dumped as bytes.
void PrintTo(const DayCase& c, std::ostream* os)
{
    *os << c.name;
}

const QDate Day(2026, 12, 1);

// Today is a calendar-day match, not a 24-hour window: three milliseconds before midnight of the
// day before is not today, a date-only value, a driver date value and ISO text with a T all count,
// and a value dated the next day, a null and unparseable text are not today.
const DayCase dayCases[] = {
    {"checked at midnight, asked in the morning", QDateTime(Day, QTime(8, 0)),
     "2026-12-01 00:00:00", true},
    {"checked a moment before midnight", QDateTime(Day, QTime(8, 0)), "2026-11-30 23:59:59.997",
     false},
    {"asked a moment before midnight", QDateTime(Day, QTime(23, 59, 59)),
     "2026-12-01 00:00:00.000", true},
    {"asked a moment after midnight", QDateTime(Day.addDays(1), QTime(0, 0, 1)),
     "2026-12-01 23:59:59", false},
    {"a date value from the driver", QDateTime(Day, QTime(8, 0)),
     QDateTime(Day, QTime(7, 59)), true},
    {"a date without time", QDateTime(Day, QTime(8, 0)), QDate(2026, 12, 1), true},
    {"ISO text", QDateTime(Day, QTime(8, 0)), "2026-12-01T06:30:00", true},
    {"a check dated tomorrow", QDateTime(Day, QTime(8, 0)), "2026-12-02 00:00:00", false},
    {"a week ago", QDateTime(Day, QTime(8, 0)), "2026-11-24 08:00:00", false},
    {"no date", QDateTime(Day, QTime(8, 0)), QVariant(), false},
    {"not a date", QDateTime(Day, QTime(8, 0)), "yesterday", false},
};

class DayBoundary : public CheckRequired, public ::testing::WithParamInterface<DayCase> {
};

TEST_P(DayBoundary, TodayMeansTheSameCalendarDay)
{
    clock.setNow(GetParam().now);
    // The flag is N, so only StdCheck_Today depends on the case.
    answerCheck("N", GetParam().lastVerification);
    record.Check_Required("TI005");
    EXPECT_EQ(session.StdCheck_Today, GetParam().today);
}

INSTANTIATE_TEST_SUITE_P(Dates, DayBoundary, ::testing::ValuesIn(dayCases));

TEST_F(CheckRequired, ReadsTheRequiredFlagAndTheLastDate)
{
    struct Case {
        QVariant flag;
        bool required;
    };
    // Only an upper-case Y makes the check required; lower-case y and null do not.
    const Case cases[] = {{"Y", true}, {"N", false}, {"y", false}, {QVariant(), false}};
    for (const Case& c : cases) {
        answerCheck(c.flag, "2026-11-30 10:15:00");
        record.Check_Required("TI005");
        EXPECT_EQ(session.StdCheck_Required, c.required) << c.flag.toString().toStdString();
        EXPECT_EQ(session.Last_Verification_Date.toDateTime(),
                  QDateTime(QDate(2026, 11, 30), QTime(10, 15)));
    }
}

TEST_F(CheckRequired, WithoutAnAnswerNothingIsDueAndNothingWasDoneToday)
{
    session.StdCheck_Required = true;
    session.StdCheck_Today = true;
    // A server error reply stands in place of a row; both flags are set to true beforehand to show
    // that the missing answer clears them.
    factory.replies.append(db::ScriptedReply{false, true, {{208, "Invalid object name"}}, {}, {}});
    record.Check_Required("TI005");
    EXPECT_FALSE(session.StdCheck_Required);
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime(), clock.now().addDays(-7));
}

TEST_F(CheckRequired, DebugModeAsksNothing)
{
    session.DebugMode = true;
    session.StdCheck_Required = true;
    session.StdCheck_Today = true;
    record.Check_Required("TI005");
    // Debug mode skips the database entirely: no statement is recorded, yet the session is reset
    // as for a missing answer.
    EXPECT_TRUE(factory.statements.isEmpty());
    EXPECT_FALSE(session.StdCheck_Required);
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime(), clock.now().addDays(-7));
}

TEST_F(CheckRequired, APassedCheckRefreshesTheStateOfItsInstrument)
{
    session.Curr_Instrument = "TI002";
    // Two replies: an empty one for the insert, then the row for the check that follows it; the
    // check must name TI005, the saved instrument, not Curr_Instrument.
    answer({}, {});
    answerCheck("N", "2026-12-01 08:00:00");
    EXPECT_TRUE(record.Save_Check("TI005", "PASS", "2g_RESULT=2;"));
    ASSERT_EQ(factory.statements.size(), 2);
    EXPECT_TRUE(factory.statements[1].endsWith("@instrumentId = 'TI005'"));
    EXPECT_FALSE(session.StdCheck_Required);
    EXPECT_TRUE(session.StdCheck_Today);
}

TEST_F(CheckRequired, AFailedRecordAsksNothingMore)
{
    session.StdCheck_Required = true;
    // The insert itself is refused, so the check procedure is never run and StdCheck_Required
    // keeps its earlier value.
    factory.replies.append(db::ScriptedReply{false, true, {{547, "constraint"}}, {}, {}});
    EXPECT_FALSE(record.Save_Check("TI005", "PASS", "2g_RESULT=2;"));
    EXPECT_EQ(factory.statements.size(), 1);
    EXPECT_TRUE(session.StdCheck_Required);
}

struct StatementCase {
    const char* name;
    std::function<void(VerificationRecord&)> operation;
    QStringList expected;
};

// Each statement exactly as sent; values between quotes reach the database as one literal each.
TEST_F(CheckRequired, SendsTheExactTexts)
{
    // Every single quote in an argument is doubled, so TI'5 is sent as 'TI''5' and stays one
    // literal; the insert dates the row with getdate() on the server.
    const StatementCase cases[] = {
        {"Save_Check",
         [](VerificationRecord& r) { r.Save_Check("TI005", "PASS", "2g_RESULT=2.0001;2g_TOLERANCE=0.001;"); },
         {"insert into labrack.dbo.instrument_checkStd (       INSTRUMENT_ID,        LAB_CODE,        "
          "DATE_CREATED,        EMP_NUM,        STATUS,        RESULT ) values('TI005',        "
          "'VELMOR',        getdate(),        1234,        'PASS',        "
          "'2g_RESULT=2.0001;2g_TOLERANCE=0.001;' )",
          "exec labrack.dbo.check_standard_required @labcode = 'VELMOR', @instrumentId = 'TI005'"}},
        {"Check_Required",
         [](VerificationRecord& r) { r.Check_Required("TI006"); },
         {"exec labrack.dbo.check_standard_required @labcode = 'VELMOR', @instrumentId = 'TI006'"}},
        {"Check_Required quoted", [](VerificationRecord& r) { r.Check_Required("TI'5"); },
         {"exec labrack.dbo.check_standard_required @labcode = 'VELMOR', @instrumentId = 'TI''5'"}},
        {"Save_Check quoted", [](VerificationRecord& r) { r.Save_Check("TI'5", "PA'SS", "2g'"); },
         {"insert into labrack.dbo.instrument_checkStd (       INSTRUMENT_ID,        LAB_CODE,        "
          "DATE_CREATED,        EMP_NUM,        STATUS,        RESULT ) values('TI''5',        "
          "'VELMOR',        getdate(),        1234,        'PA''SS',        '2g''' )",
          "exec labrack.dbo.check_standard_required @labcode = 'VELMOR', @instrumentId = 'TI''5'"}},
    };
    for (const StatementCase& c : cases) {
        factory.statements.clear();
        c.operation(record);
        EXPECT_EQ(factory.statements, c.expected) << c.name;
    }
}

} // namespace
} // namespace ws::weighing
