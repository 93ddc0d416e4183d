/*
 * Tests dbModule's two entry points, Get_Recordset and Exec_SQL, over scripted connections that
 * open with session.ConnectString for every attempt. Only the timeout error is retried, up to five
 * attempts, each counted by a per-procedure counter that reads 0 again between calls. Other errors
 * end the call at once and are shown as formatted entries unless show is false or a HeldErrors
 * collects them. A CallRunner, when set, wraps each attempt and may cancel its wait, and busy()
 * marks a call in progress so a nested call is refused. Open failures, the fallback connect string
 * and password masking in driver text are covered as well.
 */
#include "support/TimeoutAlert.h"
#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace ws::db;

namespace {

// Carries a PWD value so the masking tests can check the password never reaches an alert.
const QString ConnectString = QStringLiteral("DSN=lab;UID=station;PWD=s3cret;QuotedID=No");

// raises chooses whether the statement fails with the timeout entry, or runs and leaves the entry
// behind; Exec_SQL retries both forms.
ScriptedReply timeout(bool raises = true)
{
    return ScriptedReply{false, raises, {{DB_TIMEOUT_ERROR, QStringLiteral("Query timeout expired")}}, {}, {}};
}

// The single alert shown once the time-outs are used up.
const QString& TimeoutText = ws::support::TimeoutAlert;

// One Lab_Id column holding one row with the given value.
ScriptedReply oneRow(const QString& value)
{
    return ScriptedReply{false, false, {}, {QStringLiteral("Lab_Id")}, {{value}}};
}

// A module over scripted connections that notes both attempt counters at every command.
struct DbModuleTest : ::testing::Test, ws::support::ScriptedDb {
    // Every test starts from the same connect string, so factory.connectStrings can be compared
    // against it.
    DbModuleTest()
    {
        session.ConnectString = ConnectString;
        // Runs at every statement, before its reply, so it records the counters during that
        // attempt; the first attempt reads 1. Replies are taken in order, and an empty script
        // gives a default ScriptedReply, which succeeds with no rows.
        factory.responder = [this](const QString&) {
            seenRecordset.append(db.recordsetAttempts());
            seenExec.append(db.execAttempts());
            return script.isEmpty() ? ScriptedReply{} : script.takeFirst();
        };
    }

    QList<ScriptedReply> script;
    QList<qint16> seenRecordset;
    QList<qint16> seenExec;
};

// Runs one top-level call of either procedure; true when it delivered (rows or success).
using Call = std::function<bool(dbModule&, const QString&, bool)>;

// recordset tells which attempt counter the procedure drives and which must stay at 0.
struct Procedure {
    const char* name;
    Call call;
    bool recordset;
};

// Lets each test run once per procedure; a read counts as delivered when its result is open.
const Procedure Procedures[] = {
    {"Get_Recordset",
     [](dbModule& db, const QString& sql, bool show) { return db.Get_Recordset(sql, show).isOpen(); },
     true},
    {"Exec_SQL", [](dbModule& db, const QString& sql, bool show) { return db.Exec_SQL(sql, show); },
     false},
};

} // namespace

// Seven time-outs are scripted, but only five are used, each with its own connection and
// statement. The driven counter reads 1 to 5 while the other stays 0, one alert follows, and both
// counters are back at 0 afterwards.
TEST_F(DbModuleTest, RepeatedTimeOutsGiveFiveAttemptsThenSayTheTimeOutOnce)
{
    for (const Procedure& procedure : Procedures) {
        SCOPED_TRACE(procedure.name);
        factory.connectStrings.clear();
        factory.statements.clear();
        seenRecordset.clear();
        seenExec.clear();
        // Seven, so a sixth attempt would still meet a timeout and show up as a sixth statement.
        script = QList<ScriptedReply>(7, timeout());

        EXPECT_FALSE(procedure.call(db, QStringLiteral("exec lab.dbo.spRack"), true));

        EXPECT_EQ(factory.connectStrings, QStringList(5, ConnectString));
        EXPECT_EQ(factory.statements, QStringList(5, QStringLiteral("exec lab.dbo.spRack")));
        const QList<qint16> counted{1, 2, 3, 4, 5};
        EXPECT_EQ(procedure.recordset ? seenRecordset : seenExec, counted);
        EXPECT_EQ(procedure.recordset ? seenExec : seenRecordset, QList<qint16>(5, 0));
        EXPECT_EQ(dialogs.alerts, QStringList{TimeoutText});
        dialogs.alerts.clear();
        EXPECT_EQ(db.recordsetAttempts(), 0);
        EXPECT_EQ(db.execAttempts(), 0);
    }
}

// A timeout left as an entry, not raised, is still retried five times, and show=false keeps the
// final alert away.
TEST_F(DbModuleTest, ExecSqlRetriesTimeOutsLeftWithoutARaise)
{
    script = QList<ScriptedReply>(7, timeout(false));
    EXPECT_FALSE(db.Exec_SQL(QStringLiteral("update t set a = 1"), false));
    EXPECT_EQ(seenExec, (QList<qint16>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    EXPECT_EQ(db.execAttempts(), 0);
}

// The read's first attempt times out and its second returns the row. The field name is matched
// regardless of case ("lab_id" finds Lab_Id).
TEST_F(DbModuleTest, TimeOutThenSuccessGivesTheSecondAttemptsResult)
{
    script = {timeout(), oneRow(QStringLiteral("4711"))};
    Recordset rs = db.Get_Recordset(QStringLiteral("select Lab_Id from t"), true);
    ASSERT_TRUE(rs.isOpen());
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.text(QStringLiteral("lab_id")), QStringLiteral("4711"));
    EXPECT_EQ(seenRecordset, (QList<qint16>{1, 2}));
    EXPECT_EQ(db.recordsetAttempts(), 0);

    script = {timeout(), ScriptedReply{}};
    EXPECT_TRUE(db.Exec_SQL(QStringLiteral("update t set a = 1"), true));
    // The two read attempts saw exec at 0, then the write saw 1 and 2; four attempts in all, each
    // with its own connection.
    EXPECT_EQ(seenExec, (QList<qint16>{0, 0, 1, 2}));
    EXPECT_EQ(db.execAttempts(), 0);
    EXPECT_EQ(factory.connectStrings.size(), 4);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

// A reply carrying the timeout entry twice advances the counter by two. Attempts therefore read 1,
// 3 and 5, and the third exhausts the limit of five, using only three of the five scripted
// replies.
TEST_F(DbModuleTest, EachTimeOutEntryUsesOneAttempt)
{
    ScriptedReply twice = timeout();
    twice.errors.append(twice.errors.first());
    for (const Procedure& procedure : Procedures) {
        SCOPED_TRACE(procedure.name);
        seenRecordset.clear();
        seenExec.clear();
        script = QList<ScriptedReply>(5, twice);
        EXPECT_FALSE(procedure.call(db, QStringLiteral("exec p"), false));
        EXPECT_EQ(procedure.recordset ? seenRecordset : seenExec, (QList<qint16>{1, 3, 5}));
    }
}

// Five time-outs exhaust the first read. The second read starts again at 1 and takes a success,
// and the following write also starts at 1.
TEST_F(DbModuleTest, CountersStartAgainAtOneAfterEveryExit)
{
    script = QList<ScriptedReply>(5, timeout());
    script.append(ScriptedReply{});
    script.append(ScriptedReply{});
    db.Get_Recordset(QStringLiteral("q"), false);
    db.Get_Recordset(QStringLiteral("q"), false);
    EXPECT_EQ(seenRecordset, (QList<qint16>{1, 2, 3, 4, 5, 1}));
    db.Exec_SQL(QStringLiteral("s"), false);
    EXPECT_EQ(seenExec.last(), 1);
}

// A syntax error is not retried even though a success follows in the script. Exactly one statement
// is sent, and its entry is shown.
TEST_F(DbModuleTest, OtherErrorsAreNotRetriedAndShowTheDatabasesText)
{
    const DbErrorList syntax{{102, QStringLiteral("Incorrect syntax near 'x'.")}};
    for (const Procedure& procedure : Procedures) {
        SCOPED_TRACE(procedure.name);
        factory.statements.clear();
        dialogs.alerts.clear();
        script = {ScriptedReply{false, true, syntax, {}, {}}, ScriptedReply{}};
        EXPECT_FALSE(procedure.call(db, QStringLiteral("selct x"), true));
        EXPECT_EQ(factory.statements.size(), 1);
        EXPECT_EQ(dialogs.alerts,
                  QStringList{QStringLiteral("Error[102]\r\n\r\nIncorrect syntax near 'x'.\r\n\r\n\r\n")});
    }
}

// Exec_SQL reports whether the statement ran. A raised error returns false, while entries left by
// a run are shown yet still return true.
TEST_F(DbModuleTest, AWriteIsJudgedByWhetherItRanAndWarningsAreShown)
{
    struct Case {
        const char* name;
        ScriptedReply reply;
        bool done;
        QStringList alerts;
    };
    const QString deadlock = QStringLiteral("Error[1205]\r\n\r\nTransaction was deadlocked.\r\n\r\n\r\n");
    const QString warning = QStringLiteral("Error[8153]\r\n\r\nNull value is eliminated.\r\n\r\n\r\n");
    const Case cases[] = {
        {"refused", ScriptedReply{false, true, {{1205, QStringLiteral("Transaction was deadlocked.")}}, {}, {}},
         false, {deadlock}},
        {"ran with a warning", ScriptedReply{false, false, {{8153, QStringLiteral("Null value is eliminated.")}}, {}, {}},
         true, {warning}},
        {"ran", ScriptedReply{}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.alerts.clear();
        script = {c.reply};
        EXPECT_EQ(db.Exec_SQL(QStringLiteral("update t set a = 1"), true), c.done);
        EXPECT_EQ(dialogs.alerts, c.alerts);
    }
}

// Rows changed are handed out through the pointer: 0 and 3 as given, and -1 for a default reply
// and for a raised error, even one carrying 5. After a timeout the retry's count, 1, is returned.
// Five calls use six replies because the retry takes two.
TEST_F(DbModuleTest, ExecSqlHandsOnTheRowsTheStatementChanged)
{
    ScriptedReply none;
    none.rowsChanged = 0;
    ScriptedReply three;
    three.rowsChanged = 3;
    ScriptedReply raised{false, true, {{1205, QStringLiteral("Deadlock")}}, {}, {}};
    raised.rowsChanged = 5;
    ScriptedReply afterTimeout;
    afterTimeout.rowsChanged = 1;
    script = {none, three, ScriptedReply{}, raised, timeout(), afterTimeout};
    QList<qint64> changed;
    for (int call = 0; call < 5; ++call) {
        // 99 is a marker; every call overwrites it, even the ones that fail.
        qint64 rows = 99;
        db.Exec_SQL(QStringLiteral("update t set a = 1"), false, &rows);
        changed.append(rows);
    }
    EXPECT_EQ(changed, (QList<qint64>{0, 3, -1, -1, 1}));
}

// Runs each attempt at once and notes which it was; can start another call inside the wait, as a
// timer of the screen could.
struct RecordingRunner : ws::core::CallRunner {
    // Records "attempt of attempts", runs any queued nested call once, then the attempt itself,
    // and returns true, meaning not cancelled. std::exchange clears duringWait before the call, so
    // the nested call cannot start itself again.
    bool run(const std::function<void()>& work, int attempt, int attempts, const std::function<void()>&) override
    {
        seen.append(QStringLiteral("%1 of %2").arg(attempt).arg(attempts));
        if (duringWait) {
            auto call = std::exchange(duringWait, nullptr);
            call();
        }
        work();
        return true;
    }
    QStringList seen;
    std::function<void()> duringWait;
};

// The limit passed to the runner is 5, and numbering restarts at 1 for the write after the read.
TEST_F(DbModuleTest, EveryAttemptRunsThroughTheRunnerWithItsNumber)
{
    RecordingRunner runner;
    db.setRunner(&runner);
    script = {timeout(), timeout(), oneRow(QStringLiteral("4711")), timeout(), ScriptedReply{}};
    EXPECT_TRUE(db.Get_Recordset(QStringLiteral("select 1"), true).isOpen());
    EXPECT_TRUE(db.Exec_SQL(QStringLiteral("update t set a = 1"), true));
    EXPECT_EQ(runner.seen, (QStringList{"1 of 5", "2 of 5", "3 of 5", "1 of 5", "2 of 5"}));
}

// The nested write runs while the outer read waits: busy() is true there, and the write is refused
// with an alert and never sent. The outer read still delivers, and busy() is false afterwards.
TEST_F(DbModuleTest, ACallStartedWhileAnotherWaitsIsRefusedAndSaid)
{
    RecordingRunner runner;
    db.setRunner(&runner);
    bool innerDone = true;
    runner.duringWait = [&] {
        EXPECT_TRUE(db.busy());
        innerDone = db.Exec_SQL(QStringLiteral("update t set a = 2"), true);
    };
    script = {oneRow(QStringLiteral("4711"))};
    EXPECT_TRUE(db.Get_Recordset(QStringLiteral("select 1"), true).isOpen());
    EXPECT_FALSE(innerDone);
    EXPECT_FALSE(db.busy());
    EXPECT_EQ(factory.statements, QStringList{QStringLiteral("select 1")});
    EXPECT_EQ(dialogs.alerts,
              QStringList{QStringLiteral("The laboratory database is still answering an earlier request, so this "
                                         "action was not carried out. Try again once the waiting panel has closed.")});
}

// A call whose answer never came: its time-outs used up, or its wait cancelled by the operator
// after the first attempt (no attempt follows). A read is abandoned without a word; a write is
// said as maybe done. An answer that came, even an error, is not "unanswered".
TEST_F(DbModuleTest, ACallWithoutAnAnswerIsToldAndACancelledOneEndsItsAttempts)
{
    const QString cancelled = QStringLiteral("The wait for the laboratory database was cancelled before it answered: "
                                             "what was sent may or may not have been done.");
    struct Case {
        const char* name;
        bool cancels;
        QList<ScriptedReply> replies;
        int statements;
        bool unanswered;
        QStringList recordsetAlerts;
        QStringList execAlerts;
    };
    const Case cases[] = {
        {"time-outs used up", false, {timeout(), timeout(), timeout(), timeout(), timeout()}, 5, true, {TimeoutText},
         {TimeoutText}},
        {"cancelled at the second attempt", true, {timeout(), ScriptedReply{}}, 2, true, {}, {cancelled}},
        {"refused", false, {ScriptedReply{false, true, {{102, QStringLiteral("Incorrect syntax")}}, {}, {}}}, 1, false,
         {QStringLiteral("Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n")},
         {QStringLiteral("Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n")}},
    };
    // From the second attempt on it calls cancel, still runs the work, then returns false. That is
    // why two statements are sent, and no further attempt follows.
    struct CancellingRunner : ws::core::CallRunner {
        bool run(const std::function<void()>& work, int attempt, int, const std::function<void()>& cancel) override
        {
            const bool stops = cancels && attempt > 1;
            if (stops)
                cancel();
            work();
            return !stops;
        }
        bool cancels = false;
    };
    for (const Case& c : cases) {
        for (const Procedure& procedure : Procedures) {
            SCOPED_TRACE(std::string(c.name) + " " + procedure.name);
            CancellingRunner runner;
            runner.cancels = c.cancels;
            db.setRunner(&runner);
            factory.statements.clear();
            dialogs.alerts.clear();
            script = c.replies;
            EXPECT_FALSE(procedure.call(db, QStringLiteral("update t set a = 1"), true));
            EXPECT_EQ(factory.statements.size(), c.statements);
            EXPECT_EQ(db.lastCallUnanswered(), c.unanswered);
            EXPECT_EQ(dialogs.alerts, procedure.recordset ? c.recordsetAlerts : c.execAlerts);
            // The runner is a local of this iteration, so the module must not keep pointing at it.
            db.setRunner(nullptr);
        }
    }
}

// A caller that says the failure in its own words holds the database's texts and shows them after.
TEST_F(DbModuleTest, HeldErrorsAreKeptForTheCallerInsteadOfShown)
{
    script = {ScriptedReply{false, true, {{102, QStringLiteral("Incorrect syntax")}}, {}, {}}};
    QString held;
    {
        // While errors lives, entries are collected into its text instead of being shown. After
        // the scope ends, the same failure raises an alert again.
        const dbModule::HeldErrors errors(db);
        EXPECT_FALSE(db.Exec_SQL(QStringLiteral("update t set a = 1"), true));
        held = errors.text();
    }
    EXPECT_EQ(held, QStringLiteral("Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n"));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    script = {ScriptedReply{false, true, {{102, QStringLiteral("Incorrect syntax")}}, {}, {}}};
    EXPECT_FALSE(db.Exec_SQL(QStringLiteral("update t set a = 1"), true));
    EXPECT_EQ(dialogs.alerts.size(), 1);
}

// Zero-code entries are skipped, and the remaining blocks are joined in order with negative codes
// printed as they are. A read whose entries were not raised still delivers its rows, and the alert
// comes on top.
TEST_F(DbModuleTest, ErrorListBecomesOneTextWithABlockPerNonZeroEntry)
{
    const DbErrorList entries{{-2147217900, QStringLiteral("Rack 12 is held by WEIGH.")},
                              {0, QStringLiteral("Changed database context to 'lab'.")},
                              {50000, QStringLiteral("No samples.")}};
    const QString expected = QStringLiteral("Error[-2147217900]\r\n\r\nRack 12 is held by WEIGH.\r\n\r\n\r\n"
                                            "Error[50000]\r\n\r\nNo samples.\r\n\r\n\r\n");

    script = {ScriptedReply{false, false, entries, {QStringLiteral("ERROR")}, {{1}}}};
    Recordset rs = db.Get_Recordset(QStringLiteral("exec p"), true);
    EXPECT_TRUE(rs.isOpen());
    EXPECT_EQ(rs.field(QStringLiteral("error")).toInt(), 1);
    EXPECT_EQ(dialogs.alerts, QStringList{expected});

    // Entries left by a statement that ran are shown; they do not undo what it did.
    script = {ScriptedReply{false, false, entries, {}, {}}};
    EXPECT_TRUE(db.Exec_SQL(QStringLiteral("exec p"), true));
    EXPECT_EQ(dialogs.alerts, QStringList({expected, expected}));
    // One statement per call: entries that were not raised cause no retry.
    EXPECT_EQ(factory.statements.size(), 2);
}

// DB_Errors counts the non-zero entries on a connection and, when show is set, raises one alert
// for all of them. A list without non-zero entries raises none.
TEST_F(DbModuleTest, DbErrorsCountsNonZeroEntriesAndShowsOnlyWhenAsked)
{
    struct Case {
        DbErrorList entries;
        bool show;
        qint16 count;
        int alerts;
    };
    const Case cases[] = {
        {{}, true, 0, 0},
        {{{0, QStringLiteral("info")}}, true, 0, 0},
        {{{7, QStringLiteral("a")}, {0, QStringLiteral("b")}, {-3, QStringLiteral("c")}}, true, 2, 1},
        {{{7, QStringLiteral("a")}, {-3, QStringLiteral("c")}}, false, 2, 0},
    };
    for (const Case& c : cases) {
        dialogs.alerts.clear();
        // A separate factory gives a bare connection, so DB_Errors is tested without the module's
        // own calls.
        ScriptedConnectionFactory one;
        one.replies = {ScriptedReply{false, false, c.entries, {}, {}}};
        std::unique_ptr<Connection> connection = one.create(ConnectString);
        ASSERT_TRUE(connection->open(ConnectString, 20, 300));
        connection->execute(QStringLiteral("x"));
        EXPECT_EQ(db.DB_Errors(*connection, c.show), c.count);
        EXPECT_EQ(dialogs.alerts.size(), c.alerts);
    }
}

// show=false silences both a raised error and entries left by a read that delivered.
TEST_F(DbModuleTest, NoMessageWhenTheCallerDoesNotWantOne)
{
    const DbErrorList entries{{547, QStringLiteral("Constraint violated.")}};
    script = {ScriptedReply{false, true, entries, {}, {}}, ScriptedReply{false, false, entries, {}, {}}};
    EXPECT_FALSE(db.Exec_SQL(QStringLiteral("insert"), false));
    EXPECT_TRUE(db.Get_Recordset(QStringLiteral("select"), false).isOpen());
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

// A code-0 entry is not an error, so the write succeeds without an alert. The second write, with
// the script empty, uses the default reply.
TEST_F(DbModuleTest, StatementWithoutEntriesSucceeds)
{
    script = {ScriptedReply{false, false, {{0, QStringLiteral("1 row affected")}}, {}, {}}};
    EXPECT_TRUE(db.Exec_SQL(QStringLiteral("update t set a = 1"), true));
    EXPECT_TRUE(db.Exec_SQL(QStringLiteral("update t set a = 2"), true));
    EXPECT_EQ(factory.statements,
              QStringList({QStringLiteral("update t set a = 1"), QStringLiteral("update t set a = 2")}));
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

// An empty connect string is replaced by a local-file string built around the fallback folder and
// written back to the session. The following write therefore opens with the same string.
TEST_F(DbModuleTest, EmptyConnectStringFallsBackToTheLocalDatabaseAndKeepsIt)
{
    const QString fallback = QStringLiteral(
        "DRIVER={Microsoft Access Driver (*.mdb)}; DBQ=dilG215.mdb; DefaultDIR=C:\\Lab\\Data; ");
    session.ConnectString.clear();
    db.setFallbackFolder(QStringLiteral("C:\\Lab\\Data"));
    db.Get_Recordset(QStringLiteral("select 1"), true);
    EXPECT_EQ(session.ConnectString, fallback);
    db.Exec_SQL(QStringLiteral("update t set a = 1"), true);
    EXPECT_EQ(factory.connectStrings, QStringList({fallback, fallback}));
}

// A failed open shows a fixed sentence, a blank line and the driver text with the password masked.
// No statement is sent and both counters stay at 0. With factory.replies used up, the next call
// opens and delivers.
TEST_F(DbModuleTest, FailedOpenIsReportedWithoutTheConnectStringAndTheProgramGoesOn)
{
    const DbErrorList refused{{18456, QStringLiteral("Login failed for user 'station' (PWD=s3cret).")}};
    const QString expected = QStringLiteral(
        "The laboratory database could not be opened, so this action was not carried out. "
        "Check the network connection and try again; if it keeps failing, call IT support.\r\n\r\n"
        "Login failed for user 'station' (PWD=****).");
    for (const Procedure& procedure : Procedures) {
        SCOPED_TRACE(procedure.name);
        dialogs.alerts.clear();
        factory.statements.clear();
        factory.replies = {ScriptedReply{true, false, refused, {}, {}}};
        script = {oneRow(QStringLiteral("1"))};

        EXPECT_FALSE(procedure.call(db, QStringLiteral("select 1"), false));
        EXPECT_EQ(dialogs.alerts, QStringList{expected});
        EXPECT_TRUE(factory.statements.isEmpty());
        EXPECT_EQ(db.recordsetAttempts(), 0);
        EXPECT_EQ(db.execAttempts(), 0);

        EXPECT_TRUE(procedure.call(db, QStringLiteral("select 1"), false));
        EXPECT_EQ(factory.statements.size(), 1);
    }
}

// The result of a failed open reads as empty: not open, at eof, with null fields and empty text,
// and moveNext leaves it at eof.
TEST_F(DbModuleTest, NeverOpenedResultReadsAsEmpty)
{
    factory.replies = {ScriptedReply{true, false, {}, {}, {}}};
    Recordset rs = db.Get_Recordset(QStringLiteral("select Lab_Id from t"), true);
    EXPECT_FALSE(rs.isOpen());
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.field(QStringLiteral("Lab_Id")).isNull());
    EXPECT_EQ(rs.text(QStringLiteral("Lab_Id")), QString());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// The password is taken from the PWD or Password key, regardless of case or surrounding spaces and
// without its braces, and every occurrence in the driver text becomes ****. A string without a
// password leaves the text unchanged, and the connect string itself never appears in an alert.
TEST_F(DbModuleTest, PasswordInTheDriversTextIsMasked)
{
    struct Case {
        QString connectString;
        QString driverText;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("DSN=lab;UID=station;PWD=s3cret;QuotedID=No"), QStringLiteral("bad password s3cret"),
         QStringLiteral("bad password ****")},
        {QStringLiteral("Driver=x;Server=y;Password={s3;cr};"), QStringLiteral("refused s3;cr"),
         QStringLiteral("refused ****")},
        {QStringLiteral("DSN=lab; pwd = abc ;UID=u"), QStringLiteral("abc abc"), QStringLiteral("**** ****")},
        {QStringLiteral("DSN=lab;UID=u"), QStringLiteral("no such DSN"), QStringLiteral("no such DSN")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectString.toStdString());
        dialogs.alerts.clear();
        session.ConnectString = c.connectString;
        factory.replies = {ScriptedReply{true, false, {{0, c.driverText}}, {}, {}}};
        db.Exec_SQL(QStringLiteral("update t set a = 1"), true);
        ASSERT_EQ(dialogs.alerts.size(), 1);
        EXPECT_TRUE(dialogs.alerts.first().endsWith(QStringLiteral("\r\n\r\n") + c.shown));
        EXPECT_FALSE(dialogs.alerts.first().contains(c.connectString));
    }
}
