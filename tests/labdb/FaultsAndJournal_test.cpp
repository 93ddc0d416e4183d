/*
 * Checks the faults a LabDatabase can be told to inject, the journal it keeps of statements, its
 * accounts and file permissions, and the labdb command-line tool that manages them. Faults are
 * added through lab->faults() or by the tool opening the same file, and apply to the next matching
 * statement a station sends. run() goes through the station's connection, while lab->execute()
 * shows the full ExecutionResult. The journal records each statement with its outcome and time,
 * masking quoted values in password statements. ToolTest runs tool commands in process and
 * compares their exit status and printed text.
 */
#include "LabdbTool.h"
#include "support/DemoLabTest.h"
#include "support/SmallTmpfs.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>

namespace ws::labdb::test {
namespace {

// Statements of the laboratory's own forms, for watching faults and the journal.
const QString Acquire = QStringLiteral("exec labrack.dbo.rack_acquisition_upd 101, 1001, 'SCALE', 'GET'");
const QString CheckRequired = QStringLiteral("exec labrack.dbo.check_standard_required 'VELMOR', 'BAL01'");
const QString Documents = QStringLiteral("select doc_id from sop.dbo.documents");
const QString Settings = QStringLiteral("select * from labrack.dbo.Lab_Software_Settings");
// Weigh is an update, so its journal outcome is "ran" rather than a row count.
const QString Weigh = QStringLiteral("update lab.dbo.testgroup_kf set weight = '1.2' where lab_id = 5005");

class FaultTest : public support::DemoLabTest {
protected:
    bool rackIsFree()
    {
        // A free rack has a NULL CURR_USER; an acquisition sets it to the employee.
        return stored(QStringLiteral("SELECT CURR_USER FROM labrack_racks WHERE RACK_ID = 101")).isNull();
    }

    // Runs the command line in-process, as "labdb ARGS" would.
    int tool(const QStringList& args, QString* printed = nullptr)
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // The printed text handed back is standard output followed by error output.
        const int status = LabdbTool(outStream, errStream).run(args);
        outStream.flush();
        if (printed)
            *printed = out + err;
        return status;
    }
};

TEST_F(FaultTest, ATimeOutRaisesTheDriversNumberAndRunsNothing)
{
    LabFault fault = LabFault::withDefaults(LabFault::Timeout);
    // The match is in capitals while the statement is in lower case, and it still fires. remaining
    // = 2 limits it to two statements.
    fault.match = QStringLiteral("RACK_ACQUISITION_UPD");
    fault.remaining = 2;
    lab->faults().add(fault);

    for (int attempt = 0; attempt < 2; ++attempt) {
        const ExecutionResult result = run(Acquire);
        EXPECT_TRUE(result.raised);
        ASSERT_EQ(result.errors.size(), 1);
        EXPECT_EQ(result.errors.first().number, db::DB_TIMEOUT_ERROR);
        // A time-out takes the statement's place, so the rack is still free after each attempt.
        EXPECT_TRUE(rackIsFree());
    }
    EXPECT_FALSE(run(Acquire).raised);
    EXPECT_FALSE(rackIsFree());
    // A fault whose count is spent leaves the list.
    EXPECT_TRUE(lab->faults().list().isEmpty());
}

TEST_F(FaultTest, ARaisedErrorAndAWarningAreLeftInTheErrorList)
{
    LabFault raised = LabFault::withDefaults(LabFault::Raise);
    raised.match = QStringLiteral("check_standard_required");
    // The number and message given here replace the Raise defaults.
    raised.number = 1205;
    raised.message = QStringLiteral("Transaction was deadlocked.");
    lab->faults().add(raised);
    LabFault warning = LabFault::withDefaults(LabFault::Warning);
    warning.match = QStringLiteral("sop.dbo.documents");
    warning.message = QStringLiteral("Disk almost full");
    lab->faults().add(warning);

    ExecutionResult result = run(CheckRequired);
    EXPECT_TRUE(result.raised);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.first().number, 1205);
    EXPECT_EQ(result.errors.first().description, "Transaction was deadlocked.");

    result = run(Documents);
    // A warning lets the statement run and return all four documents. It adds one error entry
    // numbered 50001 without setting raised.
    EXPECT_FALSE(result.raised);
    EXPECT_EQ(result.table.rows.size(), 4);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.first().number, 50001);
    EXPECT_EQ(result.errors.first().description, "Disk almost full");

    // A statement matching neither fault carries no errors.
    EXPECT_TRUE(run(Settings).errors.isEmpty());
}

TEST_F(FaultTest, AFailedOpenIsReportedAndLeavesTheNextOpenAlone)
{
    LabFault fault = LabFault::withDefaults(LabFault::Open);
    // The open fault fails one connection open, with error 17; the following open is unaffected.
    fault.remaining = 1;
    lab->faults().add(fault);
    ExecutionResult result = run(Settings);
    EXPECT_TRUE(result.raised);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.first().number, 17);
    EXPECT_FALSE(run(Settings).raised);
}

TEST_F(FaultTest, FaultsSetFromTheCommandLineReachARunningStation)
{
    EXPECT_FALSE(run(Acquire).raised); // the station's file is open from here on
    EXPECT_EQ(tool({"fault", dbPath(), "add", "timeout", "--match", "rack_acquisition_upd", "--times", "1"}), 0);
    EXPECT_EQ(tool({"fault", dbPath(), "add", "error", "--number", "547", "--message", "Refused"}), 0);
    QString listed;
    EXPECT_EQ(tool({"fault", dbPath(), "list"}, &listed), 0);
    // The list is tab-separated. REMAINING reads "always" when no --times was given, and PLACE
    // reads "instead" for a fault that takes the statement's place.
    EXPECT_EQ(listed, "ID\tKIND\tMATCH\tNUMBER\tMESSAGE\tREMAINING\tPLACE\n"
                      "1\ttimeout\track_acquisition_upd\t-2147217871\tQuery timeout expired\t1\tinstead\n"
                      "2\terror\t\t547\tRefused\talways\tinstead\n");
    // With both faults present the time-out answers first. Once it is spent, the error fault,
    // which has no match, answers the same statement.
    ExecutionResult result = run(Acquire);
    EXPECT_EQ(result.errors.first().number, db::DB_TIMEOUT_ERROR);
    result = run(Acquire);
    EXPECT_EQ(result.errors.first().number, 547);
    EXPECT_EQ(tool({"fault", dbPath(), "clear", "2"}), 0);
    // Clearing fault 2 by its id leaves no fault, so the acquisition succeeds.
    EXPECT_FALSE(run(Acquire).raised);
}

TEST_F(FaultTest, AFaultAfterRowsRunsTheStatementAndStillRaises)
{
    // --after-rows 0 lets the statement run before the error is raised. --later-result lets an
    // answer's rows through before the time-out.
    EXPECT_EQ(tool({"fault", dbPath(), "add", "error", "--match", "rack_acquisition_upd", "--number", "8134",
                    "--message", "Divide by zero error encountered.", "--after-rows", "0"}),
              0);
    EXPECT_EQ(tool({"fault", dbPath(), "add", "timeout", "--match", "settings", "--later-result", "--times", "1"}), 0);
    QString listed;
    EXPECT_EQ(tool({"fault", dbPath(), "list"}, &listed), 0);
    EXPECT_EQ(listed, "ID\tKIND\tMATCH\tNUMBER\tMESSAGE\tREMAINING\tPLACE\n"
                      "1\terror\track_acquisition_upd\t8134\tDivide by zero error encountered.\talways\tafter 0 row(s)\n"
                      "2\ttimeout\tsettings\t-2147217871\tQuery timeout expired\t1\tlater result\n");

    // The embedded connection hands over no part of the answer: the statement failed.
    ExecutionResult result = run(Acquire);
    EXPECT_TRUE(result.raised);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.first().number, 8134);
    EXPECT_FALSE(rackIsFree()) << "the statement ran before the fault";

    // lab->execute, unlike run, returns the rows together with the fault that raised after them.
    const ExecutionResult answered = lab->execute(Settings);
    EXPECT_TRUE(answered.raised);
    ASSERT_TRUE(answered.fault.has_value());
    EXPECT_TRUE(answered.fault->laterResult);
    EXPECT_FALSE(answered.table.rows.isEmpty());
    EXPECT_EQ(answered.errors.first().number, db::DB_TIMEOUT_ERROR);
}

TEST_F(FaultTest, AccountsKeepOnlyAHashAndCheckThePassword)
{
    QString input = QStringLiteral("Corr3ct horse\n");
    QTextStream in(&input);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The password is read from the third stream, which stands for the tool's standard input.
    EXPECT_EQ(LabdbTool(outStream, errStream, &in).run({"account", dbPath(), "add", "station"}), 0);
    outStream.flush();
    EXPECT_EQ(out, "Account station set\n");

    // The account name matches whatever its case, but the password must match exactly, and an
    // unknown name fails.
    EXPECT_TRUE(lab->accounts().check(QStringLiteral("STATION"), QStringLiteral("Corr3ct horse")));
    EXPECT_FALSE(lab->accounts().check(QStringLiteral("station"), QStringLiteral("corr3ct horse")));
    EXPECT_FALSE(lab->accounts().check(QStringLiteral("other"), QStringLiteral("Corr3ct horse")));
    const ResultTable stored = lab->sql().query(QStringLiteral("SELECT * FROM labdb_accounts"));
    // No stored column contains the password text.
    for (const QVariant& value : stored.rows.first())
        EXPECT_FALSE(value.toString().contains(QStringLiteral("horse")));

    QString listed;
    EXPECT_EQ(tool({"account", dbPath(), "list"}, &listed), 0);
    EXPECT_EQ(listed, "station\n");
    EXPECT_EQ(tool({"account", dbPath(), "remove", "station"}), 0);
    EXPECT_FALSE(lab->accounts().check(QStringLiteral("station"), QStringLiteral("Corr3ct horse")));
}

TEST_F(FaultTest, AFileOfTheFirstFormatIsUpgradedWhenOpened)
{
    // Dropping the newer columns and the accounts table, and setting the format to 1, makes the
    // file look like the first format.
    lab->sql().script(QStringLiteral("ALTER TABLE labdb_faults DROP COLUMN AFTER_ROWS;"
                                        "ALTER TABLE labdb_faults DROP COLUMN LATER_RESULT;"
                                        "DROP TABLE labdb_accounts;"
                                        "UPDATE labdb_info SET VALUE = '1' WHERE NAME = 'format';"));
    // The running laboratory is closed, so the reopen upgrades the file itself.
    lab.reset();
    QString reason;
    std::unique_ptr<LabDatabase> reopened = LabDatabase::open(dbPath(), &reason);
    ASSERT_NE(reopened, nullptr) << reason.toStdString();
    reopened->accounts().set(QStringLiteral("station"), QStringLiteral("pw"));
    LabFault fault = LabFault::withDefaults(LabFault::Raise);
    fault.afterRows = 3;
    reopened->faults().add(fault);
    // After the reopen the restored AFTER_ROWS column and accounts table both work.
    EXPECT_EQ(reopened->faults().list().first().afterRows, 3);
    EXPECT_TRUE(reopened->accounts().check(QStringLiteral("station"), QStringLiteral("pw")));
}

TEST_F(FaultTest, TheJournalKeepsEveryStatementWithItsOutcome)
{
    run(CheckRequired);
    run(QStringLiteral("exec lab.dbo.nothing"));
    run(Weigh);
    // Each statement adds one entry in run order, timed by the fixture's clock.
    const QList<JournalEntry> entries = lab->journal().entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(0).statement, CheckRequired);
    EXPECT_EQ(entries.at(0).outcome, "1 row(s)");
    EXPECT_EQ(entries.at(0).at, QDateTime(QDate(2026, 12, 1), QTime(9, 30)));
    EXPECT_EQ(entries.at(1).outcome, "Error[2812] Could not find stored procedure 'lab.dbo.nothing'.");
    // An update with no result set is recorded as "ran".
    EXPECT_EQ(entries.at(2).outcome, "ran");

    QString printed;
    // --last 1 prints only the newest entry: time, statement and outcome, tab-separated.
    EXPECT_EQ(tool({"journal", dbPath(), "--last", "1"}, &printed), 0);
    EXPECT_EQ(printed, "2026-12-01 09:30:00.000\t" + Weigh + "\tran\n");
}

struct JournalCase {
    QString statement;
    QString kept;
    QString outcome;
};

class JournalTest : public FaultTest, public ::testing::WithParamInterface<JournalCase> {};

TEST_P(JournalTest, KeepsNoPassword)
{
    run(GetParam().statement);
    // entries(1) gives only the newest entry.
    const QList<JournalEntry> entries = lab->journal().entries(1);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().statement, GetParam().kept);
    EXPECT_EQ(entries.first().outcome, GetParam().outcome);
}

// In the positional form every quoted value is masked, since any of them could be the password. A
// statement that cannot be read keeps no text. An unknown procedure still has its quoted values
// masked. Error messages are cut off where they might quote the password.
INSTANTIATE_TEST_SUITE_P(
    Passwords, JournalTest,
    ::testing::Values(
        JournalCase{"exec lab.dbo.validate_password @source = 'Qel', @UserPassword = 'ann-scale-1', @labcode = 'VELMOR'",
                    "exec lab.dbo.validate_password @source = 'Qel', @UserPassword = '********', @labcode = 'VELMOR'",
                    "1 row(s)"},
        JournalCase{"exec lab.dbo.validate_password @source = 'Qel', @UserPassword = 'x'' or ''1''=''1', "
                    "@labcode = 'VELMOR'",
                    "exec lab.dbo.validate_password @source = 'Qel', @UserPassword = '********', @labcode = 'VELMOR'",
                    "0 row(s)"},
        JournalCase{"exec lab.dbo.validate_password 'Qel', N'ann-scale-1', 'VELMOR'",
                    "exec lab.dbo.validate_password '********', '********', '********'", "1 row(s)"},
        JournalCase{"exec lab.dbo.validate_password @UserPassword = 'ann-scale-1",
                    "(a statement naming a password that could not be read; not kept)",
                    "Error[105] Unclosed quotation mark after the character string (the rest is not kept: it may "
                    "quote a password)"},
        JournalCase{"exec lab.dbo.validate_pwd @UserPwd = 'ann-scale-1'", "exec lab.dbo.validate_pwd @UserPwd = '********'",
                    "Error[2812] Could not find stored procedure (the rest is not kept: it may quote a password)"}));

// The file holds employees and password hashes, the journal's file what stations sent.
TEST_F(FaultTest, TheFileAndItsSideFilesAreReadableByTheirOwnerOnly)
{
    // These are the group and other permission bits, all of which must be clear on every file.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QString made = home.filePath(QStringLiteral("made.db"));
    QString why;
    std::unique_ptr<LabDatabase> fresh = LabDatabase::create(made, &why);
    ASSERT_TRUE(fresh) << why.toStdString();
    // Running one statement makes the journal file and all the side files exist, so all six can be
    // checked.
    fresh->execute(CheckRequired);
    const QString journal = LabJournal::fileFor(made);
    for (const QString& file : {made, made + "-wal", made + "-shm", journal, journal + "-wal", journal + "-shm"}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & others, QFile::Permissions()) << file.toStdString();
    }

    // A file made before is tightened when it is opened.
    const QString old = dbPath();
    // The old file's permissions are widened first, to show that opening narrows them again.
    ASSERT_TRUE(QFile::setPermissions(old, QFile::permissions(old) | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(LabDatabase::open(old, &why)) << why.toStdString();
    EXPECT_EQ(QFile::permissions(old) & others, QFile::Permissions());
}

// A statement that ran is not made a failure by a journal that cannot be written, and its entry
// is not lost without a word: it is noted whole.
TEST_F(FaultTest, AnEntryTheJournalCannotTakeIsNotedWhole)
{
    const QString folder = home.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A small file system is mounted over the folder. The test is skipped where mounting is not
    // possible.
    support::SmallTmpfs disk(folder, 2048);
    if (!disk.mounted())
        GTEST_SKIP() << "a small file system cannot be mounted here";
    QString why;
    std::unique_ptr<LabDatabase> small = LabDatabase::create(folder + QStringLiteral("/lab.db"), &why);
    ASSERT_TRUE(small) << why.toStdString();
    QStringList notes;
    small->setNote([&notes](const QString& line) { notes.append(line); });
    // The disk is filled after the database exists, which leaves the journal no room for the next
    // entry.
    ASSERT_TRUE(disk.fill());
    const ExecutionResult result = small->execute(Documents);
    EXPECT_FALSE(result.raised) << result.errors.value(0).description.toStdString();
    ASSERT_EQ(notes.size(), 1);
    // The note ends with the entry as the journal would have kept it: statement, tab and outcome.
    EXPECT_TRUE(notes.first().endsWith(QStringLiteral("; its entry: ") + Documents + QStringLiteral("\t0 row(s)")))
        << notes.first().toStdString();
}

TEST_F(FaultTest, ARackAStationDiedHoldingIsFreedFromTheCommandLine)
{
    run(Acquire);
    ASSERT_FALSE(rackIsFree());
    QString printed;
    const QDateTime before = QDateTime::currentDateTime();
    // The output names the rack, its holder, the holder's employee number and the station.
    EXPECT_EQ(tool({"rack", dbPath(), "release", "101", "--reason", "station 2 died"}, &printed), 0);
    const QDateTime after = QDateTime::currentDateTime();
    const QString released = "Rack VEL-KF-0001 (101) released; it was held by Ann Weigher (1001) at station SCALE.";
    EXPECT_EQ(printed, released + "\n");
    EXPECT_TRUE(rackIsFree());
    EXPECT_EQ(stored(QStringLiteral("SELECT CURRENT_RACK_STATUS FROM labrack_racks WHERE RACK_ID = 101")), "AVAILABLE");
    // The journal keeps who freed which rack, from whom, when and why.
    const JournalEntry last = lab->journal().entries(1).value(0);
    // The journal's statement records the tool's command line and the effective user who ran it.
    EXPECT_EQ(last.statement, QStringLiteral("labdb rack release 101 --reason \"station 2 died\" (by %1)")
                                  .arg(QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name)));
    EXPECT_EQ(last.outcome, released);
    // The entry's time is checked against wall-clock readings taken around the call, with a
    // millisecond of slack on each side.
    EXPECT_GE(last.at, before.addMSecs(-1));
    EXPECT_LE(last.at, after.addMSecs(1));
}

struct ToolCase {
    QStringList args; // "DB" stands for the database file
    int status;
    QString printed;
};

class ToolTest : public FaultTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolTest, PrintsAndAnswers)
{
    QStringList args = GetParam().args;
    // Each "DB" inside an argument, including the one in "DB.missing", becomes the fixture's file
    // path.
    args.replaceInStrings(QStringLiteral("DB"), dbPath());
    QString printed;
    EXPECT_EQ(tool(args, &printed), GetParam().status);
    // A null expected text means only the status is checked.
    if (!GetParam().printed.isNull()) {
        EXPECT_EQ(printed, QString(GetParam().printed).replace(QStringLiteral("DB"), dbPath()));
    }
}

// The cases show status 0 for success and 1 for a command that ran and failed. Status 2 is for a
// command line that could not be read: a bad option value, an unknown command or a missing
// argument. A rack can be named by its id or by its description in any case.
INSTANTIATE_TEST_SUITE_P(
    Commands, ToolTest,
    ::testing::Values(
        ToolCase{{"exec", "DB", CheckRequired},
                 0,
                 "CHECK_REQUIRED\tLAST_VERIFICATION_DATE\tINSTRUMENT_ID\tERROR\tMESSAGE\n"
                 "Y\t2026-11-30 07:45:00.000\tBAL01\t0\tThe balance must be verified before work today.\n"},
        ToolCase{{"exec", "DB", "select doc_id, doc_type from sop.dbo.documents where doc_id = 'LWI-0104'"},
                 0,
                 "doc_id\tdoc_type\nLWI-0104\tdoc\n"},
        ToolCase{{"exec", "DB", Weigh}, 0, ""},
        ToolCase{{"exec", "DB", "exec labrack.dbo.gone"}, 1, "Error[2812] Could not find stored procedure 'labrack.dbo.gone'.\n"},
        ToolCase{{"exec", "DB", "select"}, 1, "Error[102] Incorrect syntax near 'select'.\n"},
        ToolCase{{"exec", "DB"}, 2, QString()},
        ToolCase{{"create", "DB", "--demo"}, 1, "\"DB\" already exists; it is left as it is.\n"},
        ToolCase{{"fault", "DB", "add", "sometimes"}, 2, QString()},
        ToolCase{{"fault", "DB", "add", "timeout", "--times", "0"}, 2, QString()},
        ToolCase{{"journal", "DB", "--last", "x"}, 2, QString()},
        ToolCase{{"fault", "DB", "add", "warning", "--after-rows", "2"}, 2, QString()},
        ToolCase{{"fault", "DB", "add", "error", "--after-rows", "2", "--later-result"}, 2, QString()},
        ToolCase{{"fault", "DB", "add", "error", "--after-rows", "-1"}, 2, QString()},
        ToolCase{{"account", "DB", "add", "station"}, 1,
                 "No password was given on the standard input; the account is unchanged.\n"},
        ToolCase{{"account", "DB", "remove", "nobody"}, 1, "There is no account \"nobody\".\n"},
        ToolCase{{"account", "DB", "add"}, 2, QString()},
        ToolCase{{"serve", "DB", "--listen", "lab-server"}, 2, QString()},
        ToolCase{{"serve", "DB", "--port", "70000"}, 2, QString()},
        ToolCase{{"frobnicate"}, 2, QString()},
        ToolCase{{"rack", "DB", "release", "vel-kf-0001", "--reason", "test"}, 0, "Rack VEL-KF-0001 (101) was not held.\n"},
        ToolCase{{"rack", "DB", "release", "VEL-XX-0001", "--reason", "test"}, 1,
                 "There is no rack \"VEL-XX-0001\".\n"},
        ToolCase{{"rack", "DB", "release", "101"}, 2, QString()},
        ToolCase{{"rack", "DB", "release", "101", "--reason", " "}, 2, QString()},
        ToolCase{{"rack", "DB", "free", "101"}, 2, QString()},
        ToolCase{{"exec", "DB.missing", "select 1"}, 1,
                 "Cannot open the laboratory database \"DB.missing\": the file does not exist.\n"}));

} // namespace
} // namespace ws::labdb::test
