/*
 * Checks that each result column carries a ColumnType taken from the table schema or the
 * expression, and never from the rows. This holds for ordinary rows, empty answers and a
 * procedure's answer. Each case reads result.table.type(i) for every column and compares the list
 * in order. SqliteDb::dateFrom is also checked to accept just one stored date-time form.
 */
#include "labdb/SqliteDb.h"
#include "support/DemoLabTest.h"

namespace ws::labdb::test {
namespace {

using ColumnTypesTest = support::DemoLabTest;
using T = ColumnType;

// A column's type follows the table or the expression, never the rows: a statement answering
// no row, or only nulls, gives the same types as one with values.
TEST_F(ColumnTypesTest, FollowTheSchemaAndTheExpressionNotTheRows)
{
    // With these columns null in every row, the Real and DateTime types expected below can only
    // come from the schema.
    lab->sql().exec(QStringLiteral("UPDATE lab_samples SET KV40_ACTUAL = NULL, RECEIVED_DATETIME = NULL"));
    // A literal beyond 32 bits is BigInt, a decimal literal Float and a bare null Int. Mixing Int
    // with Float in + or in case gives Float. An unqualified or qualified * expands to the
    // test_groups columns in table order, between the computed columns.
    const struct {
        const char* statement;
        QList<ColumnType> types;
    } cases[] = {
        {"select LAB_ID, WORK_ORDER_NO, RECEIVED_DATETIME, KV40_ACTUAL from lab.dbo.samples where LAB_ID = 5001",
         {T::Int, T::Text, T::DateTime, T::Real}},
        {"select LAB_ID, WORK_ORDER_NO, RECEIVED_DATETIME, KV40_ACTUAL from lab.dbo.samples where 1 = 0",
         {T::Int, T::Text, T::DateTime, T::Real}},
        {"select getdate() as now, count(*) as n, len('ab') as l, charindex('a', 'ab') as c, isNumeric('1') as i",
         {T::DateTime, T::Int, T::Int, T::Int, T::Int}},
        {"select 9223372036854775807 as big, 2.5 as f, 'x' as t, null as n, 1 + 1 as two, 1 + 2.5 as sum, "
         "'a' + 'b' as ab, case when 1 = 1 then 1 else 2.5 end as c, upper('a') as u, coalesce(null, 1.5) as k",
         {T::BigInt, T::Float, T::Text, T::Int, T::Int, T::Float, T::Text, T::Float, T::Text, T::Float}},
        {"select count(*) as n, getdate() as now, * from lab.dbo.test_groups where 1 = 0",
         {T::Int, T::DateTime, T::Text, T::Text, T::Int, T::Text, T::Int}},
        {"select s.*, getdate() as now from lab.dbo.test_groups s where 1 = 0",
         {T::Text, T::Text, T::Int, T::Text, T::Int, T::DateTime}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const ExecutionResult result = lab->execute(QString::fromUtf8(c.statement));
        // A failed statement stops the case and prints the server's description, since it would
        // answer no columns to compare.
        ASSERT_FALSE(result.raised) << result.errors.value(0).description.toStdString();
        QList<ColumnType> types;
        for (int i = 0; i < result.table.columns.size(); ++i)
            types.append(result.table.type(i));
        EXPECT_EQ(types, c.types);
    }
}

// A procedure's answer keeps its types whether the value is there or not.
TEST_F(ColumnTypesTest, AProceduresAnswerKeepsItsTypes)
{
    // The rack procedure answers the same seven column types for a GET and for a PUT.
    const QList<ColumnType> rackAnswer{T::Int, T::Text, T::Int, T::Int, T::Text, T::Text, T::DateTime};
    for (const char* action : {"GET", "PUT"}) {
        SCOPED_TRACE(action);
        const ExecutionResult result = lab->execute(
            QStringLiteral("exec labrack.dbo.rack_acquisition_upd @rack_id = 101, @emp_num = 1001, "
                           "@station = 'SCALE', @action = '%1'")
                .arg(QLatin1String(action)));
        ASSERT_FALSE(result.raised);
        QList<ColumnType> types;
        for (int i = 0; i < result.table.columns.size(); ++i)
            types.append(result.table.type(i));
        EXPECT_EQ(types, rackAnswer);
    }
}

// A stored date-time is read in the one form the database writes, and in no other.
TEST(StoredDateTime, IsReadInTheStoredFormOnly)
{
    // The accepted form has a space between date and time and exactly three fraction digits.
    EXPECT_EQ(SqliteDb::dateFrom(QStringLiteral("2026-12-01 09:30:05.125")),
              QDateTime(QDate(2026, 12, 1), QTime(9, 30, 5, 125)));
    // Each rejected text differs from that form in one way: a T separator, a comma, a one-digit
    // hour, four fraction digits, a sign, no fraction, an out-of-range month, hour or minute, or
    // no text at all.
    for (const char* text : {"2026-12-01T09:30:05.125", "2026-12-01 09:30:05,125", "2026-12-01 9:30:05.1250",
                             "2026-12-01 +9:30:05.125", "2026-12-01 09:30:05", "2026-13-01 09:30:05.125",
                             "2026-12-01 24:00:00.000", "2026-12-01 09:60:05.125", ""}) {
        EXPECT_FALSE(SqliteDb::dateFrom(QString::fromLatin1(text)).isValid()) << text;
    }
}

} // namespace
} // namespace ws::labdb::test
