/*
 * Checks how a batch of several statements runs. executeBatch gives one ExecutionResult per
 * statement, outcome() reduces each one to a short string, and run() returns the single answer a
 * station's connection sees. The cases mix semicolon-separated and unseparated statements with
 * three kinds of error: run-time errors that let the batch go on, errors that end it, and syntax
 * errors that stop the whole batch before anything runs. A direct read of lab_samples at the end
 * shows which updates were kept. TsqlParser::split is checked on its own for keeping each
 * statement's text as written.
 */
#include "labdb/TsqlParser.h"
#include "support/DemoLabTest.h"

namespace ws::labdb::test {
namespace {

using BatchTest = support::DemoLabTest;

// One statement's outcome in a batch: its first value, or its error number.
QString outcome(const ExecutionResult& result)
{
    // An error wins over any rows. value(0) rather than first() keeps an empty error list from
    // asserting.
    if (result.raised)
        return QStringLiteral("error %1").arg(result.errors.value(0).number);
    // A statement without rows, such as an update, is shown by its changed count; the update of
    // sample 5001 reads "1 changed".
    if (result.table.rows.isEmpty())
        return QStringLiteral("%1 changed").arg(result.table.rowsChanged);
    return result.table.rows.first().value(0).toString();
}

TEST_F(BatchTest, StatementsRunInOrderEachWithItsOwnResult)
{
    const struct {
        const char* batch;
        QStringList outcomes;
    } cases[] = {
        {"select 1 as a; select 2 as b", {"1", "2"}},
        {"select 1 as a select 1 / 0 as b select 3 as c;", {"1", "error 8134", "3"}},
        {"update lab.dbo.samples set POSITION = 21 where LAB_ID = 5001; exec labrack.dbo.gone; select POSITION "
         "from lab.dbo.samples where LAB_ID = 5001",
         {"1 changed", "error 2812", "21"}},
        // A failed conversion and an unknown name end the batch; the statements before them stand.
        {"select 1 as a; select 'x' + 1 as b; select 3 as c", {"1", "error 245"}},
        {"select 1 as a; select nosuch from lab.dbo.samples; select 3 as c", {"1", "error 207"}},
        // A batch the server cannot read runs nothing.
        {"update lab.dbo.samples set POSITION = 22 where LAB_ID = 5001; select", {"error 102"}},
        {"select 1 as a; labrack.dbo.check_standard_required 'VELMOR', 'BAL01'", {"error 102"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch);
        QStringList outcomes;
        for (const ExecutionResult& result : lab->executeBatch(QString::fromUtf8(c.batch)))
            outcomes.append(outcome(result));
        EXPECT_EQ(outcomes, c.outcomes);
    }
    // Only the update in the third case ran. The one setting 22 sat in a batch with a syntax
    // error, so POSITION stays 21.
    EXPECT_EQ(stored(QStringLiteral("SELECT POSITION FROM lab_samples WHERE LAB_ID = 5001")).toInt(), 21);
}

// The station's connection reads a batch as a client of the server does.
TEST_F(BatchTest, TheConnectionAnswersTheFirstRowsAndEveryError)
{
    // run answers only the first result set, so the leading update's count is passed over and the
    // columns name only "a".
    const ExecutionResult rows = run(QStringLiteral("update lab.dbo.samples set POSITION = 21 where LAB_ID = 5001; "
                                                    "select 1 as a; select 2 as b"));
    EXPECT_FALSE(rows.raised);
    EXPECT_EQ(rows.table.columns, QStringList{"a"});
    EXPECT_EQ(outcome(rows), "1");

    // The division fails first, yet the update after it still takes effect, as the stored POSITION
    // of 22 shows below.
    const ExecutionResult failed = run(QStringLiteral("select 1 / 0 as b; update lab.dbo.samples set POSITION = 22 "
                                                      "where LAB_ID = 5001"));
    EXPECT_TRUE(failed.raised);
    EXPECT_EQ(outcome(failed), "error 8134");
    EXPECT_EQ(stored(QStringLiteral("SELECT POSITION FROM lab_samples WHERE LAB_ID = 5001")).toInt(), 22);
}

TEST(TsqlParserTest, SplitsABatchIntoItsStatementsAsWritten)
{
    EXPECT_EQ(TsqlParser::split(QStringLiteral(" select 1 as a ; ")), QStringList{" select 1 as a ; "});
    // A semicolon inside quotes does not split, a comment line stays with the statement before it,
    // and statements with no separator split where the next one begins.
    EXPECT_EQ(TsqlParser::split(QStringLiteral("select 'a;b' as a;\n-- next\nexec labrack.dbo.x 1 select 2")),
              QStringList({"select 'a;b' as a;\n-- next", "exec labrack.dbo.x 1", "select 2"}));
}

} // namespace
} // namespace ws::labdb::test
