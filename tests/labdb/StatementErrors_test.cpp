/*
 * Checks that the labdb layer answers T-SQL text as the server would. Each ErrorCase statement
 * must raise exactly one error with the expected number and text, each AcceptedCase statement must
 * return the expected cell, and each StoredCase assignment must leave the expected raw value in
 * the SQLite table. sentByBatch, sentByRack and trackingUpdate drive the station's records against
 * a ScriptedDb to capture the statements they send. The TsqlParser tests then parse those captures
 * and compare them with their SQLite rewrite or procedure-call form. deeplyNested builds eight
 * statement shapes to a chosen depth, which pin the reader's limit of 100 levels and its error 191
 * above that.
 */
#include "batches/Batch.h"
#include "core/Laboratory.h"
#include "db/WorkInstruction.h"
#include "labdb/SqlError.h"
#include "labdb/TsqlParser.h"
#include "platform/ManualClock.h"
#include "racks/Rack.h"
#include "results/Weights.h"
#include "support/DemoLabTest.h"
#include "support/ScriptedDb.h"

namespace ws::labdb::test {
namespace {

// One statement expected to fail, with the error number and the exact description the run must
// report.
struct ErrorCase {
    const char* statement;
    int number;
    const char* message;
};

// Fixture for the error table. It is also used through TEST_F by the non-parameterised tests
// further down, which need the demo lab but no ErrorCase.
class StatementErrorTest : public support::DemoLabTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StatementErrorTest, RaisesTheServersErrorNumberAndText)
{
    const ExecutionResult result = run(QString::fromUtf8(GetParam().statement));
    EXPECT_TRUE(result.raised);
    // Exactly one error must be kept, so a statement that reports a second error as well does not
    // pass. ASSERT stops the test before first() is read on an empty list.
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.first().number, GetParam().number);
    EXPECT_EQ(result.errors.first().description, QString::fromUtf8(GetParam().message));
}

// The expected texts name the object as it was written, keeping brackets or an empty schema such
// as 'kavro..view_employees'. Syntax errors point at the token where reading stopped: a missing
// comma between named arguments reports '@instrumentId'. 3000000000 as a number overflows with
// 8115, while '99999999999' as a string gives 248. For 'set ansi_nulls, quoted_identifier off'
// only the first option is named. Eight arguments to get_rack_priority is one more than the seven
// the rack record's call carries in the procedure-call test below.
INSTANTIATE_TEST_SUITE_P(
    Errors, StatementErrorTest,
    ::testing::Values(
        ErrorCase{"exec labrack.dbo.No_Such_Proc @a = 1", 2812,
                  "Could not find stored procedure 'labrack.dbo.No_Such_Proc'."},
        ErrorCase{"labrack.dbo.get_rack_prio 'VELMOR' , null, 0, 0, 0", 2812,
                  "Could not find stored procedure 'labrack.dbo.get_rack_prio'."},
        ErrorCase{"exec [Lab].[dbo].[nothing]", 2812, "Could not find stored procedure '[Lab].[dbo].[nothing]'."},
        ErrorCase{"exec lab.sales.validate_password @UserPassword = 'x', @labcode = 'VELMOR'", 2812,
                  "Could not find stored procedure 'lab.sales.validate_password'."},
        ErrorCase{"select * from", 102, "Incorrect syntax near 'from'."},
        ErrorCase{"select * from sop.dbo.documents where", 102, "Incorrect syntax near 'where'."},
        ErrorCase{"exec labrack.dbo.check_standard_required @labcode = 'VELMOR' @instrumentId = 'BAL01'", 102,
                  "Incorrect syntax near '@instrumentId'."},
        ErrorCase{"update lab.dbo.lab_tracking set weight = ,", 102, "Incorrect syntax near ','."},
        ErrorCase{"selec * from sop.dbo.documents", 102, "Incorrect syntax near '*'."},
        ErrorCase{"select 'open", 105, "Unclosed quotation mark after the character string 'open'."},
        ErrorCase{"select * from lab.dbo.nosuch", 208, "Invalid object name 'lab.dbo.nosuch'."},
        ErrorCase{"select nosuch from sop.dbo.documents", 207, "Invalid column name 'nosuch'."},
        ErrorCase{"insert into lab.dbo.samples (nosuch) values (1)", 207, "Invalid column name 'nosuch'."},
        ErrorCase{"select 1 / 0 as x", 8134, "Divide by zero error encountered."},
        ErrorCase{"select LAB_ID % (POSITION - POSITION) as x from lab.dbo.samples", 8134,
                  "Divide by zero error encountered."},
        ErrorCase{"select 2.5 / 0 as x", 8134, "Divide by zero error encountered."},
        ErrorCase{"select COMPONENT_CODE + 1 as x from lab.dbo.samples where LAB_ID = 5001", 245,
                  "Conversion failed when converting the varchar value 'HYD' to data type int."},
        ErrorCase{"select 'abc' - 'a' as x", 8117, "Operand data type varchar is invalid for subtract operator."},
        ErrorCase{"update kavro.dbo.view_employees set FIRSTNAME = 'Ann' where EMP_NUM = 1001", 4406,
                  "Update or insert of view or function 'kavro.dbo.view_employees' failed because it contains a "
                  "derived or constant field."},
        ErrorCase{"insert into kavro..view_employees (FIRSTNAME) values ('Ann')", 4406,
                  "Update or insert of view or function 'kavro..view_employees' failed because it contains a "
                  "derived or constant field."},
        ErrorCase{"select frobnicate(1)", 195, "'frobnicate' is not a recognized built-in function name."},
        ErrorCase{"exec labrack.dbo.check_standard_required @labcode = 'VELMOR'", 201,
                  "Procedure or function 'check_standard_required' expects parameter '@instrumentId', which was not "
                  "supplied."},
        ErrorCase{"exec labrack.dbo.check_standard_required @labcode = 'VELMOR', @instrument = 'BAL01'", 8145,
                  "@instrument is not a parameter for procedure check_standard_required."},
        ErrorCase{"exec labrack.dbo.set_Batch_Sample_del @batch_id = 'one', @position = 1", 8114,
                  "Error converting data type varchar to int."},
        ErrorCase{"exec labrack.dbo.set_Batch_Sample_del @batch_id = 33333333333333333333333, @position = 1", 8114,
                  "Error converting data type varchar to int."},
        ErrorCase{"labrack.dbo.get_rack_priority 'VELMOR', null, 0, 0, 1, 0, 0, 9", 8144,
                  "Procedure or function get_rack_priority has too many arguments specified."},
        // A setting the server does not know, or does not keep at that value.
        ErrorCase{"SET bogus_option on; select 1 as a", 195, "'bogus_option' is not a recognized SET option."},
        ErrorCase{"set NoExec on", 40510, "Statement 'SET NOEXEC ON' is not supported in this version of SQL Server."},
        ErrorCase{"SET IMPLICIT_TRANSACTIONS ON", 40510,
                  "Statement 'SET IMPLICIT_TRANSACTIONS ON' is not supported in this version of SQL Server."},
        ErrorCase{"set ansi_nulls, quoted_identifier off", 40510,
                  "Statement 'SET ANSI_NULLS OFF' is not supported in this version of SQL Server."},
        ErrorCase{"set transaction isolation level serializable", 40510,
                  "Statement 'SET TRANSACTION ISOLATION LEVEL SERIALIZABLE' is not supported in this version of SQL "
                  "Server."},
        ErrorCase{"set lock_timeout -2", 40510,
                  "Statement 'SET LOCK_TIMEOUT -2' is not supported in this version of SQL Server."},
        ErrorCase{"set @n = 1", 137, "Must declare the scalar variable \"@n\"."},
        ErrorCase{"set nocount", 102, "Incorrect syntax near 'nocount'."},
        ErrorCase{"if @@trancount > 1 rollback", 102, "Incorrect syntax near '1'."},
        // Values of the wrong type for a typed column.
        ErrorCase{"update lab.dbo.samples set POSITION = 'Ann' where LAB_ID = 5001", 245,
                  "Conversion failed when converting the varchar value 'Ann' to data type int."},
        ErrorCase{"update lab.dbo.samples set POSITION = '1.5' where LAB_ID = 5001", 245,
                  "Conversion failed when converting the varchar value '1.5' to data type int."},
        ErrorCase{"update lab.dbo.samples set POSITION = '99999999999' where LAB_ID = 5001", 248,
                  "The conversion of the varchar value '99999999999' overflowed an int column."},
        ErrorCase{"update lab.dbo.samples set POSITION = 3000000000 where LAB_ID = 5001", 8115,
                  "Arithmetic overflow error converting expression to data type int."},
        ErrorCase{"update lab.dbo.samples set KV40_ACTUAL = 'thick' where LAB_ID = 5001", 8114,
                  "Error converting data type varchar to real."},
        ErrorCase{"update lab.dbo.samples set RECEIVED_DATETIME = 'not a date' where LAB_ID = 5001", 241,
                  "Conversion failed when converting date and/or time from character string."},
        ErrorCase{"update lab.dbo.samples set RECEIVED_DATETIME = '2024-02-30' where LAB_ID = 5001", 241,
                  "Conversion failed when converting date and/or time from character string."},
        ErrorCase{"update lab.dbo.samples set RECEIVED_DATETIME = '1752-12-31' where LAB_ID = 5001", 242,
                  "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."},
        ErrorCase{"insert into labrack.dbo.batch_samples (BATCH_ID, POSITION, SAMPLE_ID) values ('x', 1, 'S')", 245,
                  "Conversion failed when converting the varchar value 'x' to data type int."},
        ErrorCase{"exec labrack.dbo.set_Batch_Sample_del @batch_id = 1, 2", 119,
                  "Must pass parameter number 2 and subsequent parameters as '@name = value'. After the form "
                  "'@name = value' has been used, all subsequent parameters must be passed in the form "
                  "'@name = value'."}));

// One statement expected to succeed: the first row's cell in column must read as value through
// text().
struct AcceptedCase {
    const char* statement;
    const char* column;
    const char* value;
};

class AcceptedTextTest : public support::DemoLabTest, public ::testing::WithParamInterface<AcceptedCase> {};

TEST_P(AcceptedTextTest, ReadsAsTheServerDoes)
{
    const ResultTable table = rows(QString::fromUtf8(GetParam().statement));
    // Stops before value(0, ...) is asked for a row that does not exist.
    ASSERT_FALSE(table.rows.isEmpty());
    // The column is looked up as written in the case, so 'two words' checks a bracketed alias and
    // 'N' an upper-case alias.
    EXPECT_EQ(text(table.value(0, QString::fromLatin1(GetParam().column))), QString::fromUtf8(GetParam().value));
}

// The cases accept keywords and names in any case, line breaks, comments and N'' strings between
// arguments, doubled quotes inside strings, positional arguments and hints such as WITH (NOLOCK)
// or (nolock). charindex('tan auto;', 'KF;TAN Auto;') is 4, a case-blind match starting at the
// fourth character. ' 12 ' + 1 is 13 because the padded string converts to int. 7 / 2 is 3 by
// integer division, and null / 0 gives NULL rather than a divide-by-zero error.
INSTANTIATE_TEST_SUITE_P(
    Tolerance, AcceptedTextTest,
    ::testing::Values(
        AcceptedCase{"EXEC LabRack.DBO.Check_Standard_Required @LabCode = 'VELMOR', @INSTRUMENTID = 'BAL01'",
                     "CHECK_REQUIRED", "Y"},
        AcceptedCase{"execute\n\tlabrack.dbo.check_standard_required\r\n@labcode='VELMOR',@instrumentId='BAL01';",
                     "CHECK_REQUIRED", "Y"},
        AcceptedCase{"exec labrack.dbo.check_standard_required @labcode = N'VELMOR', -- the lab\n @instrumentId = "
                     "/* balance */ 'BAL01'",
                     "CHECK_REQUIRED", "Y"},
        AcceptedCase{"exec labrack.dbo.check_standard_required 'VELMOR', 'BAL01'", "CHECK_REQUIRED", "Y"},
        AcceptedCase{"exec labrack.dbo.rack_acquisition_upd @rack_id = 101, @emp_num = 1001, @station = 'O''BRIEN', "
                     "@action = 'GET'",
                     "CURR_STATION", "O'BRIEN"},
        AcceptedCase{"select n = 'it''s', [two words] = 2", "n", "it's"},
        AcceptedCase{"select n = 'it''s', [two words] = 2", "two words", "2"},
        AcceptedCase{"SELECT COUNT(*) AS N FROM LAB.DBO.LAB_TRACKING WITH (NOLOCK) WHERE TEST_GROUP = 'kf'", "N", "39"},
        AcceptedCase{"select isNumeric('12.5') a, isNumeric(' -3 ') b, isNumeric('1e3') c, isNumeric('abc') d, "
                     "isnumeric(null) e",
                     "a", "1"},
        AcceptedCase{"select isNumeric('abc') + isnumeric(null) + isnumeric('') as zero", "zero", "0"},
        AcceptedCase{"select charindex('tan auto;', 'KF;TAN Auto;') as at", "at", "4"},
        AcceptedCase{"select getdate() as now", "now", "2026-12-01 09:30:00"},
        AcceptedCase{"select ' 12 ' + 1 as n, 'a' + 'b' as t, 7 / 2 as q, 7 % 3 as r", "n", "13"},
        AcceptedCase{"select ' 12 ' + 1 as n, 'a' + 'b' as t, 7 / 2 as q, 7 % 3 as r", "t", "ab"},
        AcceptedCase{"select ' 12 ' + 1 as n, 'a' + 'b' as t, 7 / 2 as q, 7 % 3 as r", "q", "3"},
        AcceptedCase{"select ' 12 ' + 1 as n, 'a' + 'b' as t, 7 / 2 as q, 7 % 3 as r", "r", "1"},
        AcceptedCase{"select null / 0 as n", "n", "NULL"},
        AcceptedCase{"select top 1 r.rack_desc from labrack.dbo.racks r (nolock) order by r.rack_id desc", "rack_desc",
                     "VEL-DONE-0001"}));

// One assignment to sample 5001 and the raw form it must leave in the SQLite table.
struct StoredCase {
    const char* assignment; // to the demo's sample 5001
    const char* column;
    const char* stored;     // as SQLite's quote() shows it, with its type
};

// Fixture for the stored-value table; each case runs against the demo lab's sample 5001.
class StoredValueTest : public support::DemoLabTest, public ::testing::WithParamInterface<StoredCase> {};

// A value written into a typed column is converted as the server converts it.
TEST_P(StoredValueTest, IsConvertedToTheColumnsType)
{
    // The assignment is spliced into the SET clause. The row is then read straight from SQLite, so
    // the test sees the stored type, not a value converted back on the way out.
    const ExecutionResult result
        = run(QStringLiteral("update lab.dbo.samples set %1 where LAB_ID = 5001").arg(QLatin1String(GetParam().assignment)));
    // A conversion error would make the stored comparison meaningless, so the first error's
    // description is printed and the test stops.
    ASSERT_FALSE(result.raised) << result.errors.value(0).description.toStdString();
    // quote() prints text in single quotes, integers bare and reals with a decimal point. So '12'
    // against 12 tells a text column from an integer one, and 0.0 from 0 tells real from integer.
    EXPECT_EQ(stored(QStringLiteral("SELECT quote(%1) FROM lab_samples WHERE LAB_ID = 5001").arg(GetParam().column))
                  .toString(),
              QString::fromUtf8(GetParam().stored));
}

// 1.5 and -1.9 into the int POSITION truncate toward zero, to 1 and -1. ' 7 ' and '' become 7 and
// 0, and '' into the real KV40_ACTUAL becomes 0.0. Every accepted datetime input form is stored as
// text with milliseconds. The number 1.5 counts one and a half days from the value '' gives,
// landing on noon of the next day. getdate() stores the same fixed moment the accepted cases read,
// so the result never depends on the wall clock.
INSTANTIATE_TEST_SUITE_P(
    Conversions, StoredValueTest,
    ::testing::Values(StoredCase{"POSITION = 1.5", "POSITION", "1"}, StoredCase{"POSITION = -1.9", "POSITION", "-1"},
                      StoredCase{"POSITION = ' 7 '", "POSITION", "7"}, StoredCase{"POSITION = ''", "POSITION", "0"},
                      StoredCase{"KV40_ACTUAL = '1.25'", "KV40_ACTUAL", "1.25"},
                      StoredCase{"KV40_ACTUAL = ''", "KV40_ACTUAL", "0.0"},
                      StoredCase{"RECEIVED_DATETIME = '2024-03-05 14:30'", "RECEIVED_DATETIME",
                                 "'2024-03-05 14:30:00.000'"},
                      StoredCase{"RECEIVED_DATETIME = '03/05/2024'", "RECEIVED_DATETIME", "'2024-03-05 00:00:00.000'"},
                      StoredCase{"RECEIVED_DATETIME = '20240305 08:00:01.5'", "RECEIVED_DATETIME",
                                 "'2024-03-05 08:00:01.500'"},
                      StoredCase{"RECEIVED_DATETIME = '2024-03-05T08:00:01'", "RECEIVED_DATETIME",
                                 "'2024-03-05 08:00:01.000'"},
                      StoredCase{"RECEIVED_DATETIME = ''", "RECEIVED_DATETIME", "'1900-01-01 00:00:00.000'"},
                      StoredCase{"RECEIVED_DATETIME = 1.5", "RECEIVED_DATETIME", "'1900-01-02 12:00:00.000'"},
                      StoredCase{"RECEIVED_DATETIME = getdate()", "RECEIVED_DATETIME", "'2026-12-01 09:30:00.000'"},
                      StoredCase{"RECEIVED_DATETIME = null", "RECEIVED_DATETIME", "NULL"},
                      StoredCase{"COMPONENT_CODE = 12", "COMPONENT_CODE", "'12'"}));

using support::ScriptedDb;

// The first statement the batch record sends for the call.
QString sentByBatch(const std::function<void(batches::Batch&)>& call)
{
    // sentBy runs the lambda against the scripted database and hands back the statements it
    // captured; only the first one is kept.
    return ScriptedDb::sentBy([&](ScriptedDb& s) {
               // The batch gets a callback that returns 7 as a qint16.
               batches::Batch batch(s.db, s.session, s.dialogs, [] { return qint16(7); });
               call(batch);
           })
        .value(0);
}

// The first statement the rack record of a weighing station sends for the call.
QString sentByRack(const std::function<void(racks::Rack&)>& call)
{
    return ScriptedDb::sentBy([&](ScriptedDb& s) {
               // The station is named SCALE, the station for which texts::outstandingRacks adds
               // its weighing arguments. The employee number is 1001.
               platform::ManualClock clock;
               const results::Operator station{QStringLiteral("SCALE"), 1001, core::LabCode, {}};
               racks::Rack rack(s.db, s.session, s.dialogs, clock, station);
               call(rack);
           })
        .value(0);
}

// The tracking update of a weight saved with a quote in it.
QString trackingUpdate()
{
    // value(1) keeps the second statement captured during the save, the tracking update.
    return ScriptedDb::sentBy([](ScriptedDb& s) {
               // The session's current group supplies the test_group = 'KF' that the expected
               // rewrite carries.
               s.session.Curr_TestGroup = QStringLiteral("KF");
               results::Weights rec(s.db, s.session, s.dialogs);
               rec.setLab_Id(QStringLiteral("7"));
               // A weight containing a quote checks that the quote appears doubled, 'O''Nei', in
               // the rewritten text.
               rec.setWeight(QStringLiteral("O'Nei"));
               rec.Save_Weight(1001);
           })
        .value(1);
}

TEST(TsqlParserTest, RewritesThePlainStatementsForSqlite)
{
    struct Case {
        QString statement;
        QString sqlite;
    };
    // Each case pairs a captured statement with its SQLite text. Three-part names become one table
    // name such as labrack_instrument_batch_log, and identifiers are double-quoted. (nolock) hints
    // are dropped, and functions map to ws_-prefixed ones. The table-valued TBL_TestGroup_Count is
    // read from a temp table.
    const Case cases[] = {
        {sentByBatch([](batches::Batch& b) { b.get_active_batch(QStringLiteral("KF")); }),
         "SELECT \"ibl\".* FROM \"labrack_instrument_batch_log\" AS \"ibl\" WHERE \"ibl\".\"Date_Completed\" IS NULL "
         "AND \"ibl\".\"fileName\" IS NULL AND \"test_group\" = 'KF' AND \"lab_code\" = 'VELMOR'"},
        {sentByBatch([](batches::Batch& b) { b.Set_BatchFile_Location(QStringLiteral("TI005"), QStringLiteral("TAN Auto")); }),
         "SELECT get_batchfile_directory('TI005', 'TAN Auto') AS \"batchfile_location\""},
        {db::WorkInstruction::documentsQuery(QStringLiteral("KF")),
         "SELECT * FROM \"sop_documents\" WHERE ws_charindex('KF;', \"Test_Group\") > 0"},
        {trackingUpdate(),
         "UPDATE \"lab_tracking\" SET \"weight\" = ws_store('O''Nei', 'lab_tracking', 'weight') WHERE \"lab_id\" = 7 AND \"test_group\" = 'KF' AND "
         "\"status\" = 'READY' AND ws_isnumeric(\"weight\") = 0"},
        {sentByRack([](racks::Rack& r) { r.Rack_Outstanding_Tests(true); }),
         "SELECT * FROM temp.\"ws_tvf_0\" AS \"TBL_TestGroup_Count\" WHERE \"isWeighed\" = 1"},
    };
    for (const Case& c : cases) {
        const ParsedStatement parsed = TsqlParser::parse(c.statement);
        EXPECT_EQ(parsed.kind, ParsedStatement::Query);
        // The source statement is printed with each mismatch, since the captured text does not
        // appear in the case list.
        EXPECT_EQ(parsed.sql, c.sqlite) << c.statement.toStdString();
    }
}

TEST(TsqlParserTest, ReadsProcedureCallsWithNamedAndPositionalArguments)
{
    // Positional call from the SCALE station: seven arguments, none named, with 1 at index 4
    // (texts::rackPriority traces where it comes from).
    ParsedStatement call = TsqlParser::parse(
        sentByRack([](racks::Rack& r) { r.Get_Rack_Priority(QStringLiteral("VELMOR"), QStringLiteral("KF")); }));
    EXPECT_EQ(call.kind, ParsedStatement::Procedure);
    EXPECT_EQ(call.procedureName, "labrack.dbo.get_rack_priority");
    ASSERT_EQ(call.arguments.size(), 7);
    EXPECT_EQ(call.arguments.at(0).value.toString(), "VELMOR");
    EXPECT_EQ(call.arguments.at(1).value.toString(), "KF");
    EXPECT_EQ(call.arguments.at(4).value.toInt(), 1);
    EXPECT_TRUE(call.arguments.at(4).name.isEmpty());

    // Two positions are added and the batch is saved; the first statement sent is the named
    // set_batch_samples call with nine arguments. The second position has no id, so the sample_id
    // list reads ',A,,,'. texts::positionList of {"A", ""} builds ',A,' and then appends ',,'.
    call = TsqlParser::parse(sentByBatch([](batches::Batch& b) {
        b.Add_New_Batch_Sample(QVariant(), 1, "A", "SAMPLE", "1.5", QVariant(), QVariant(), QVariant(), QVariant(), 7);
        b.Add_New_Batch_Sample(QVariant(), 2, QVariant(), "", QVariant(), QVariant(), QVariant(), QVariant(),
                               QVariant(), QVariant());
        b.Save_Batch(QVariant(), QVariant(), QStringLiteral("TI006"), QStringLiteral("KF"));
    }));
    ASSERT_EQ(call.arguments.size(), 9);
    EXPECT_EQ(call.arguments.at(0).name, "batch_id");
    // A null batch_id stays SQL NULL rather than becoming text.
    EXPECT_TRUE(call.arguments.at(0).value.isNull());
    EXPECT_EQ(call.arguments.at(2).value.toString(), ",A,,,");
    EXPECT_EQ(call.arguments.at(8).name, "lab_code");
}

TEST_F(StatementErrorTest, PositionListsOfDifferentLengthsAreRefused)
{
    // Split on commas, sample_id ',A,B,,' has five pieces and sample_type ',SAMPLE,,' four. The
    // procedure therefore answers with one row carrying ERROR 2 and a message rather than raising.
    const ResultTable table = rows(QStringLiteral(
        "exec labrack.dbo.set_batch_samples @batch_id = null, @batch_name = null, @sample_id = ',A,B,,', "
        "@sample_type = ',SAMPLE,,', @weight = ',,,,', @emp_num = ',,,,', @instrument_id = 'TI006', "
        "@test_group = 'KF', @lab_code = 'VELMOR'"));
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.value(0, "ERROR").toInt(), 2);
    EXPECT_EQ(text(table.value(0, "MESSAGE")), "The position lists do not have the same length.");
}

// Every path on which the reader reads itself again, each `depth` levels deep.
QStringList deeplyNested(int depth)
{
    // Eight shapes: parentheses, unary minus, NOT, derived tables, EXISTS, IN subqueries, CASE and
    // function calls, each adding one level per repetition. The IN shape repeats its subquery
    // depth - 1 times and ends with '(1', so it too opens exactly depth parentheses.
    return {
        QStringLiteral("select ") + QString(depth, u'(') + "1" + QString(depth, u')'),
        QStringLiteral("select ") + QStringLiteral("- ").repeated(depth) + "1",
        QStringLiteral("select 1 where ") + QStringLiteral("not ").repeated(depth) + "1 = 1",
        QStringLiteral("select * from ") + QStringLiteral("(select * from ").repeated(depth) + "lab.dbo.samples"
            + QStringLiteral(") as t").repeated(depth),
        QStringLiteral("select 1 where ") + QStringLiteral("exists (select 1 where ").repeated(depth) + "1 = 1"
            + QString(depth, u')'),
        QStringLiteral("select 1 where 1 in ") + QStringLiteral("(select 1 where 1 in ").repeated(depth - 1) + "(1"
            + QString(depth, u')'),
        QStringLiteral("select ") + QStringLiteral("case when 1 = 1 then ").repeated(depth) + "1"
            + QStringLiteral(" end").repeated(depth),
        QStringLiteral("select ") + QStringLiteral("abs(").repeated(depth) + "1" + QString(depth, u')'),
    };
}

TEST_F(StatementErrorTest, DeeplyNestedTextIsRefusedNotFollowed)
{
    // At 9000 levels, far past the limit of 100, every shape must be refused with 191 rather than
    // executed.
    for (const QString& statement : deeplyNested(9000)) {
        // Only the first 60 characters go into the trace, keeping failure output short.
        SCOPED_TRACE(statement.left(60).toStdString());
        const ExecutionResult result = run(statement);
        EXPECT_TRUE(result.raised);
        ASSERT_EQ(result.errors.size(), 1);
        EXPECT_EQ(result.errors.first().number, 191);
        EXPECT_EQ(result.errors.first().description,
                  "Some part of your SQL statement is nested too deeply. Rewrite the query or break it up into "
                  "smaller queries.");
    }
}

// The reader's limit, on every path that reads itself again: 100 levels are read, 101 refused.
TEST(TsqlParserTest, ReadsOneHundredLevelsOfNestingAndRefusesTheHundredAndFirst)
{
    // Both lists hold the same shapes in the same order, so one index pairs 100 and 101 levels of
    // the same shape.
    const QStringList deepest = deeplyNested(100);
    const QStringList tooDeep = deeplyNested(101);
    for (qsizetype shape = 0; shape < deepest.size(); ++shape) {
        SCOPED_TRACE(deepest.at(shape).left(60).toStdString());
        EXPECT_NO_THROW(TsqlParser::parse(deepest.at(shape)));
        // parse refuses by throwing SqlError; returning normally at 101 levels is a failure.
        try {
            TsqlParser::parse(tooDeep.at(shape));
            ADD_FAILURE() << "101 levels were read";
        } catch (const SqlError& e) {
            EXPECT_EQ(e.number, 191);
        }
    }
}

// What the reader lets through, SQLite runs or refuses with the same error.
TEST_F(StatementErrorTest, NestingTheReaderAcceptsRunsOrIsRefusedTheSameWay)
{
    // Depths 20, 50, 80, 110, 140, 170 and 200 straddle the reader's limit. lab->execute is called
    // directly, and any refusal, from whichever layer, must carry error 191; a statement that runs
    // is also accepted.
    for (int depth = 20; depth <= 200; depth += 30) {
        for (const QString& statement : deeplyNested(depth)) {
            SCOPED_TRACE(statement.left(60).toStdString());
            const ExecutionResult result = lab->execute(statement);
            if (result.raised) {
                ASSERT_EQ(result.errors.size(), 1);
                EXPECT_EQ(result.errors.first().number, 191);
            }
        }
    }
}

} // namespace
} // namespace ws::labdb::test
