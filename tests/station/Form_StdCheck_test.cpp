/*
 * Exercises the scale weight verification screen. It leads the operator from an empty pan through
 * the 2 g, 10 g and 100 g standards and captures a stable reading at each Next. It then judges
 * each reading against the tolerances in the settings and records a pass in the lab database. The
 * fixture's send and port->feed play balance lines, dialogs records alerts and scripted yes/no
 * answers, and factory records SQL statements with scripted replies. cmdAction_Click(1) is Next
 * and cmdAction_Click(0) is Back. A capturing Next returns only when its capture ends, so tests
 * push lines from zero-delay timers or through sendWhileWaiting.
 */
#include "station/Form_StdCheck.h"

#include "BalanceFormsFixture.h"
#include "support/JournalFile.h"
#include "ui/TouchLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

using namespace ws;
using namespace ws::station;

namespace {

// The exact texts the screen shows, compared whole, so any change of spacing or line breaks fails
// the tests.
const QString PassMessage =
    "PASS\r\n\r\nThe scale accuracy test was successful.  The scale software is now accessible";
const QString FailQuestion =
    "The test to confirm scale accuracy FAILED!\r\n\r\nDo you want to re-run the test?";
const QString ToleranceQuestion =
    "One or more tolerance values could not be found or are invalid values.\r\n\r\n"
    "Modify the configuration values then click Yes to continue or click No to exit";

// Builds the exact insert a pass must send. Instrument, lab code, employee number and status are
// the same in every test here, and only the RESULT text varies, spacing included.
QString checkStatement(const QString& result)
{
    return "insert into labrack.dbo.instrument_checkStd (       INSTRUMENT_ID,        LAB_CODE, "
           "       DATE_CREATED,        EMP_NUM,        STATUS,        RESULT ) "
           "values('BAL01',        'VELMOR',        getdate(),        1234,        'PASS', "
           "       '" + result + "' )";
}

class StdCheck : public station::testing::BalanceFormsFixture {
protected:
    void SetUp() override
    {
        BalanceFormsFixture::SetUp();
        // The balance has just spoken, so the screen does not start it again.
        send(false, "0.0000");
    }

    // The screen, shown; a wait it starts ends at the latest when this guard closes it.
    Form_StdCheck& open()
    {
        // The callback stores every text the screen gives the weight label in weightLabel, for the
        // tests to read.
        form = std::make_unique<Form_StdCheck>(services, scale, checks,
                                               [this](const QString& text) { weightLabel = text; });
        form->show();
        // The form is the timer's context, so the guard is dropped when the form is destroyed. A
        // test that ends sooner never sees it.
        QTimer::singleShot(20000, form.get(), [this] {
            ADD_FAILURE() << "a capture did not end";
            form->cmdClose_Click();
        });
        return *form;
    }

    template <typename T = QWidget>
    T* part(const char* name)
    {
        // Looks up a child by object name, such as "cmdAction(1)". It records a failure and
        // returns nullptr when the name is missing.
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString info() { return part<QLabel>("lblInfo")->text(); }

    // Next, with the balance settling on the value while the screen waits for it.
    void nextWith(const char* value)
    {
        // The value is arranged first because the Next touch returns only after the capture it
        // starts has ended.
        sendWhileWaiting(value);
        form->cmdAction_Click(1);
    }

    // Forward from step 0 through the three weights.
    void runCheck(const char* g2, const char* g10, const char* g100)
    {
        // The first Next leaves the empty-pan step without capturing. Each nextWith then captures
        // one standard, and the third brings the verdict.
        form->cmdAction_Click(1);
        for (const char* value : {g2, g10, g100})
            nextWith(value);
    }

    std::unique_ptr<Form_StdCheck> form;
    QString weightLabel;
};

TEST_F(StdCheck, LoadShowsVerifyingMarksTheScreenOpenAndShowsStepOne)
{
    // Loading sets the weight label to VERIFYING and the open flag. The button and tare frames
    // stay hidden until the first tick. Closing clears the flag and sends no SQL.
    open();
    EXPECT_EQ(weightLabel, "VERIFYING");
    EXPECT_TRUE(session.StdCheck_Open);
    auto* title = part<QLabel>("lblTitle");
    EXPECT_EQ(title->text(), "Scale Weight Verification");
    EXPECT_EQ(title->font().family(), "Arial");
    EXPECT_EQ(title->font().pointSize(), 20);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(info(), "Step 1:\r\n\r\nRemove all items from the scale then click the next button");
    EXPECT_FALSE(part("FrameButtons")->isVisible());
    EXPECT_FALSE(part("FrameTare")->isVisible());

    form->cmdClose_Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(session.StdCheck_Open);
    EXPECT_TRUE(factory.statements.isEmpty());
}

TEST_F(StdCheck, StepsShowTheirTextsAndControls)
{
    struct Shown {
        QString info;
        bool back;
        bool tare;
    };
    // Step 1 has no Back and no Tare, while steps 2 to 4 show both. The loop stops on step 4 so
    // that the 100 g capture, which would end the check, never runs.
    const Shown steps[] = {
        {"Step 1:\r\n\r\nRemove all items from the scale then click the next button", false, false},
        {"Step 2:\r\n\r\nPlace the 2g weight then click the next button", true, true},
        {"Step 3:\r\n\r\nPlace the 10g weight then click the next button", true, true},
        {"Step 4:\r\n\r\nPlace the 100g weight then click the next button", true, true},
    };
    const char* readings[] = {"2.0000", "10.0000"};
    open();
    form->Timer1_Timer();
    EXPECT_TRUE(part("FrameButtons")->isVisible());
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(info(), steps[step].info);
        EXPECT_EQ(part("cmdAction(0)")->isVisible(), steps[step].back);
        EXPECT_TRUE(part("cmdAction(1)")->isVisible());
        EXPECT_EQ(part("FrameTare")->isVisible(), steps[step].tare);
        if (step == 3)
            break;
        if (step > 0)
            nextWith(readings[step - 1]);
        else
            form->cmdAction_Click(1);
    }
    // Back walks to step 1 without waiting for the balance; once more does nothing.
    send(false, "55.0000");
    // From step 4, Back shows steps 3, 2 and 1 in turn while the balance stays unsettled.
    for (int step = 2; step >= 0; --step) {
        form->cmdAction_Click(0);
        EXPECT_EQ(info(), steps[step].info);
    }
    form->cmdAction_Click(0);
    EXPECT_EQ(info(), steps[0].info);
    EXPECT_FALSE(part("cmdAction(0)")->isVisible());
}

TEST_F(StdCheck, APassIsRecordedThenAnnouncedAndTheScreenCloses)
{
    writeSettings(QStringLiteral("0.0010"), QStringLiteral("0.002"), QStringLiteral("0.01"));
    qsizetype alertsAtInsert = -1;
    // Records how many alerts were up when the insert arrived. Zero proves the PASS alert comes
    // only after the record is made.
    factory.responder = [&](const QString& sql) {
        if (sql.startsWith("insert"))
            alertsAtInsert = dialogs.alerts.size();
        return db::ScriptedReply{};
    };
    open();
    // Each reading lies within its tolerance. 2.0004 is 0.0004 off, within 0.0010, and 9.9990 is
    // 0.0010 off, within 0.002. 100.0050 is 0.0050 off, within 0.01. The tolerances are recorded
    // as written, so "0.0010" keeps its trailing zero.
    runCheck("2.0004", "9.9990", "100.0050");

    EXPECT_EQ(dialogs.alerts, QStringList{PassMessage});
    // Told as a pass by its look as well as by its words.
    EXPECT_EQ(dialogs.alertVerdicts, QList<core::Verdict>{core::Verdict::Passed});
    EXPECT_EQ(alertsAtInsert, 0);
    ASSERT_EQ(factory.statements.size(), 2);
    EXPECT_EQ(factory.statements[0],
              checkStatement("2g_RESULT=2.0004;2g_TOLERANCE=0.0010;10g_RESULT=9.9990;"
                             "10g_TOLERANCE=0.002;100g_RESULT=100.0050;100g_TOLERANCE=0.01;"));
    EXPECT_EQ(factory.statements[1], "exec labrack.dbo.check_standard_required @labcode = 'VELMOR', "
                                     "@instrumentId = 'BAL01'");
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(session.StdCheck_Open);
}

TEST_F(StdCheck, APassThatCannotBeRecordedIsNotAnnouncedAndTheCheckStaysRequired)
{
    // The scripted reply makes the insert fail with an error. The first alert repeats its text,
    // StdCheck_Today is cleared, and the check_standard_required call is never sent.
    factory.replies.append(db::ScriptedReply{false, true, {{547, "constraint"}}, {}, {}});
    session.StdCheck_Today = true;
    open();
    runCheck("2.0000", "10.0000", "100.0000");
    ASSERT_EQ(dialogs.alerts.size(), 2);
    EXPECT_TRUE(dialogs.alerts[0].contains("constraint"));
    EXPECT_EQ(dialogs.alerts[1], "The scale accuracy test passed, but it could not be recorded in the laboratory "
                                 "database.\r\n\r\nThe verification is still required: run it again when the "
                                 "database answers.");
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(factory.statements.size(), 1);
    EXPECT_FALSE(form->isVisible());
}

// Each step shows the live reading; each capture shows the value taken against its nominal weight
// and tolerance; a silent balance is said.
TEST_F(StdCheck, ShowsTheLiveReadingAndEachValueTaken)
{
    open();
    auto* reading = part<QLabel>("lblReading");
    auto* captured = part<QLabel>("lblCaptured");
    EXPECT_EQ(reading->text(), "The balance reads 0.0000 g, not stable.");
    EXPECT_EQ(captured->text(), "");
    form->cmdAction_Click(1);
    send(false, "1.9800");
    EXPECT_EQ(reading->text(), "The balance reads 1.9800 g, not stable.");
    nextWith("2.0001");
    EXPECT_EQ(reading->text(), "The balance reads 2.0001 g, stable.");
    nextWith("10.9000");
    // With the tolerances this fixture starts with, 0.5 g, a 10.9000 reading is 0.9 off 10 and so
    // fails. Every capture is listed, each on its own line.
    EXPECT_EQ(captured->text(), "2 g weight: 2.0001 g taken, 2 \u00B1 0.5 g: PASS\n"
                                "10 g weight: 10.9000 g taken, 10 \u00B1 0.5 g: FAIL");
    // After 6 s without a line, the tick replaces the live reading with a notice that none is
    // coming.
    clock.advanceMs(6000);
    form->Timer1_Timer();
    EXPECT_EQ(reading->text(), "No reading from the balance.");
    form->cmdClose_Click();
}

struct LimitCase {
    const char* name;
    const char* tolerance;
    const char* reading;
    bool passes;
};

void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << c.name;
}

class Limits : public StdCheck, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, DecideTheTwoGramResult)
{
    const LimitCase& c = GetParam();
    // Only the 2 g tolerance varies. The answer 7 makes a failed check close the screen with
    // nothing recorded.
    writeSettings(QString::fromLatin1(c.tolerance), QStringLiteral("0.5"), QStringLiteral("0.5"));
    dialogs.yesNoAnswers = {7};
    open();
    runCheck(c.reading, "10.0000", "100.0000");
    if (c.passes) {
        EXPECT_TRUE(dialogs.questions.isEmpty());
        ASSERT_FALSE(factory.statements.isEmpty());
        EXPECT_TRUE(factory.statements[0].contains(QString("'2g_RESULT=%1;2g_TOLERANCE=%2;")
                                                       .arg(c.reading, c.tolerance)))
            << factory.statements[0].toStdString();
    } else {
        // The question names the weight that failed with its reading.
        EXPECT_EQ(dialogs.questions,
                  QStringList{FailQuestion
                              + QString("\r\n\r\nThe 2 g weight read %1 g, outside 2 \u00B1 %2 g.").arg(c.reading, c.tolerance)});
        EXPECT_TRUE(factory.statements.isEmpty());
        EXPECT_TRUE(dialogs.alerts.isEmpty());
    }
    EXPECT_FALSE(form->isVisible());
}

// Both limits count as inside: with 0.5, 2.5 and 1.5 pass while 2.5001 and 1.4999 fail. A zero
// tolerance accepts only the exact nominal, and a negative one fails even 2.0000.
INSTANTIATE_TEST_SUITE_P(
    Cases, Limits,
    ::testing::Values(LimitCase{"UpperLimitIncluded", "0.5", "2.5", true},
                      LimitCase{"AboveUpperLimit", "0.5", "2.5001", false},
                      LimitCase{"LowerLimitIncluded", "0.5", "1.5", true},
                      LimitCase{"BelowLowerLimit", "0.5", "1.4999", false},
                      LimitCase{"ZeroToleranceExact", "0", "2.0000", true},
                      LimitCase{"NegativeToleranceFailsEvenTheNominal", "-0.5", "2.0000", false},
                      LimitCase{"NegativeReading", "0.5", "-2.0000", false}),
    [](const auto& info) { return std::string(info.param.name); });

// 7 closes the screen with nothing recorded; any other answer starts again at step 1.
class FailAnswer : public StdCheck, public ::testing::WithParamInterface<int> {};

TEST_P(FailAnswer, ClosesOnNoAndRunsAgainOtherwise)
{
    dialogs.yesNoAnswers = {GetParam()};
    open();
    // 10.9000 fails the 10 g standard, so nothing is recorded. The question names that weight and
    // is marked as a failure. Answers other than 7 reopen step 1, where Back is hidden.
    runCheck("2.0000", "10.9000", "100.0000");
    EXPECT_EQ(dialogs.questions,
              QStringList{FailQuestion + "\r\n\r\nThe 10 g weight read 10.9000 g, outside 10 \u00B1 0.5 g."});
    EXPECT_EQ(dialogs.questionVerdicts, QList<core::Verdict>{core::Verdict::Failed});
    EXPECT_TRUE(factory.statements.isEmpty());
    if (GetParam() == 7) {
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(session.StdCheck_Open);
        return;
    }
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(session.StdCheck_Open);
    EXPECT_EQ(info(), "Step 1:\r\n\r\nRemove all items from the scale then click the next button");
    EXPECT_FALSE(part("cmdAction(0)")->isVisible());

    // The second run is recorded with its own readings under the same names.
    runCheck("2.0001", "10.0002", "99.9997");
    ASSERT_FALSE(factory.statements.isEmpty());
    EXPECT_EQ(factory.statements[0],
              checkStatement("2g_RESULT=2.0001;2g_TOLERANCE=0.5;10g_RESULT=10.0002;"
                             "10g_TOLERANCE=0.5;100g_RESULT=99.9997;100g_TOLERANCE=0.5;"));
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, FailAnswer, ::testing::Values(7, 6, 2));

TEST_F(StdCheck, GoingBackAndForwardCapturesTheWeightAgain)
{
    open();
    form->cmdAction_Click(1);
    // 2.7000 is captured for the 2 g step. Going back and forward replaces it with 2.0002, so only
    // the second capture is recorded.
    nextWith("2.7000");
    EXPECT_EQ(info(), "Step 3:\r\n\r\nPlace the 10g weight then click the next button");
    // Back captures nothing, so an unsettled balance does not hold it up.
    send(false, "10.3000");
    form->cmdAction_Click(0);
    EXPECT_EQ(info(), "Step 2:\r\n\r\nPlace the 2g weight then click the next button");
    nextWith("2.0002");
    nextWith("10.0000");
    nextWith("100.0000");
    EXPECT_TRUE(dialogs.questions.isEmpty());
    ASSERT_FALSE(factory.statements.isEmpty());
    EXPECT_TRUE(factory.statements[0].contains("'2g_RESULT=2.0002;2g_TOLERANCE=0.5;10g_RESULT="));
}

TEST_F(StdCheck, CaptureWaitsForAStableNumericReadingThatArrivesAfterTheTouch)
{
    open();
    form->cmdAction_Click(1);
    // Stable before the touch on Next: the weight may have been taken off since.
    send(true, "1.2000");
    // Collects what the screen shows from inside the wait, since the outer Next does not return
    // until the capture ends.
    QStringList seen;
    // This runs once the Next below is waiting. The status says it waits and Next is disabled. The
    // stable 1.2000 sent before the touch has not been taken, so the screen is still on step 2.
    QTimer::singleShot(0, [&] {
        seen << part<QLabel>("lblStatus")->text();
        seen << (part("cmdAction(1)")->isEnabled() ? "enabled" : "disabled");
        send(false, "2.0100");
        // A second touch while waiting is not a second capture.
        form->cmdAction_Click(1);
        seen << info().left(7);
        // A stable line in another unit carries no weight, nor does an error reply; both are said.
        port->feed("S S      2.0000 kg\r\n");
        seen << part<QLabel>("lblStatus")->text();
        port->feed("S +\r\n");
        seen << part<QLabel>("lblStatus")->text();
        // This runs after the kg and overload lines have been handled. Being still on step 2
        // proves neither of them was captured.
        QTimer::singleShot(0, [&] {
            seen << info().left(7);
            // The weight is taken; the pan moving right after does not undo it.
            port->feed("S S      2.0003 g\r\nS D      2.4000 g\r\n");
        });
    });
    form->cmdAction_Click(1);

    EXPECT_EQ(seen, (QStringList{QStringLiteral("Waiting for a stable weight\u2026"), "disabled", "Step 2:",
                                 "The balance sends its weights in kg, not in grams. Set the balance to grams (g).",
                                 "The balance reports an overload. Take the load off the pan.", "Step 2:"}));
    // The capture took 2.0003 and moved to step 3, clearing the status and enabling Next again.
    EXPECT_EQ(info(), "Step 3:\r\n\r\nPlace the 10g weight then click the next button");
    EXPECT_TRUE(part<QLabel>("lblStatus")->text().isEmpty());
    EXPECT_TRUE(part("cmdAction(1)")->isEnabled());
    nextWith("10.0000");
    nextWith("100.0000");
    ASSERT_FALSE(factory.statements.isEmpty());
    EXPECT_TRUE(factory.statements[0].contains("'2g_RESULT=2.0003;"));
}

TEST_F(StdCheck, ClosingDuringAWaitEndsItAndRecordsNothing)
{
    open();
    form->cmdAction_Click(1);
    // Closing from inside the wait ends the Next call. The screen stays on step 2, and a later
    // stable line records nothing.
    QTimer::singleShot(0, [&] { form->cmdClose_Click(); });
    form->cmdAction_Click(1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(session.StdCheck_Open);
    EXPECT_EQ(info(), "Step 2:\r\n\r\nPlace the 2g weight then click the next button");
    send(true, "2.0000");
    QCoreApplication::processEvents();
    EXPECT_TRUE(factory.statements.isEmpty());
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(StdCheck, DestroyingTheScreenDuringAWaitEndsIt)
{
    open();
    form->cmdAction_Click(1);
    // The pointer is released so the test deletes the screen itself. The QPointer shows it is gone
    // when the interrupted Next returns, and the open flag is cleared all the same.
    Form_StdCheck* screen = form.release();
    QPointer<Form_StdCheck> watch(screen);
    QTimer::singleShot(0, [screen] { delete screen; });
    screen->cmdAction_Click(1);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(session.StdCheck_Open);
    send(true, "2.0000");
    EXPECT_TRUE(factory.statements.isEmpty());
}

TEST_F(StdCheck, TareGoesToTheBalance)
{
    open();
    form->cmdAction_Click(1);
    form->cmdTare_Click();
    // Tare writes "TI\r\n" to the balance port and counts as operator activity.
    EXPECT_EQ(port->written(), QByteArray("TI\r\n"));
    EXPECT_EQ(session.LastActivity, clock.now());
}

struct SettingsCase {
    const char* name;
    // std::nullopt leaves that tolerance out of the settings.
    std::optional<QString> g2, g10, g100;
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

class BadTolerances : public StdCheck, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(BadTolerances, AreQuestionedOnTheFirstTickAndNoCloses)
{
    const SettingsCase& c = GetParam();
    writeSettings(c.g2, c.g10, c.g100);
    dialogs.yesNoAnswers = {7};
    open();
    // The tolerances are checked on the first tick. With the answer 7 the screen closes without
    // ever showing its buttons.
    form->Timer1_Timer();
    EXPECT_EQ(dialogs.questions, QStringList{ToleranceQuestion});
    EXPECT_FALSE(part("FrameButtons")->isVisible());
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(session.StdCheck_Open);
}

// A missing or empty value, letters, "inf", and two numbers split by a blank are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTolerances,
    ::testing::Values(SettingsCase{"Missing100g", "0.5", "0.5", std::nullopt},
                      SettingsCase{"Empty2g", "", "0.5", "0.5"},
                      SettingsCase{"Letters10g", "0.5", "abc", "0.5"},
                      SettingsCase{"Infinite100g", "0.5", "0.5", "inf"},
                      SettingsCase{"BlanksJoinDigits2g", "0.5 0.1", "0.5", "0.5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StdCheck, AnythingButNoToTheToleranceQuestionReadsTheSettingsAgain)
{
    writeSettings(QStringLiteral("0.5"), QStringLiteral("0.5"), std::nullopt);
    dialogs.yesNoAnswers = {2, 6};
    open();
    // Cleared so that the check can see the screen set VERIFYING again after the answer 2 kept it
    // open with Timer1 running.
    weightLabel.clear();
    form->Timer1_Timer();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(weightLabel, "VERIFYING");
    auto* timer = form->findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());

    // The operator mends the file while the question is up, then answers Yes.
    writeSettings(QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("0.25"));
    // The tick after the mend still asks once more, and this one is answered 6. Only the tick
    // after that shows the buttons, without a further question.
    form->Timer1_Timer();
    EXPECT_EQ(dialogs.questions, (QStringList{ToleranceQuestion, ToleranceQuestion}));
    EXPECT_FALSE(part("FrameButtons")->isVisible());
    form->Timer1_Timer();
    EXPECT_EQ(dialogs.questions.size(), 2);
    EXPECT_TRUE(part("FrameButtons")->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(session.StdCheck_Open);
}

struct SilenceCase {
    qint64 ms;
    bool restarts;
};

class Silence : public StdCheck, public ::testing::WithParamInterface<SilenceCase> {};

// Silence counts in whole seconds and restarts the balance only above three. 3999 ms is three
// whole seconds and leaves it connected, while 4000 ms is four and restarts it.
TEST_P(Silence, OfMoreThanThreeWholeSecondsStartsTheBalanceAgain)
{
    open();
    form->Timer1_Timer();
    ASSERT_EQ(scale.Status(), "CONNECTED");
    clock.advanceMs(GetParam().ms);
    form->Timer1_Timer();
    EXPECT_EQ(scale.Status(), GetParam().restarts ? "INITIALIZING" : "CONNECTED");
}

INSTANTIATE_TEST_SUITE_P(Gaps, Silence,
                         ::testing::Values(SilenceCase{0, false}, SilenceCase{3000, false},
                                           SilenceCase{3999, false}, SilenceCase{4000, true},
                                           SilenceCase{60000, true}));

TEST_F(StdCheck, ARestartedBalanceIsLeftAloneOnceItSpeaksAgain)
{
    int starts = 0;
    // Counts the scale's "Initialization Started" log entries, one for each start.
    QObject::connect(&scale, &balance::ScaleObj::EventLog, [&](qint16, bool, const QString& message) {
        starts += message == "Initialization Started";
    });
    open();
    clock.advanceMs(5000);
    form->Timer1_Timer();
    // A line after the restart makes the next tick leave the scale alone. One start is counted
    // before and after initialization finishes, and the scale ends connected.
    send(false, "0.0000");
    form->Timer1_Timer();
    EXPECT_EQ(starts, 1);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !scale.initializing(); }, 10000));
    EXPECT_EQ(scale.Status(), "CONNECTED");
    EXPECT_EQ(starts, 1);
}

} // namespace

TEST_F(StdCheck, EachCapturedStandardAndEachOutcomeAreJournaled)
{
    writeSettings(QStringLiteral("0.0010"), QStringLiteral("0.002"), QStringLiteral("0.01"));
    dialogs.yesNoAnswers = {6};
    open();
    // The first run fails at 100 g, since 100.0500 is 0.05 off against 0.01. The answer 6 runs it
    // again, and the second run passes. Each run journals three step records and one outcome.
    runCheck("2.0004", "9.9990", "100.0500");
    runCheck("2.0004", "9.9990", "100.0050");

    const QList<QJsonObject> steps = support::journalRecords(home.path(), "verification step");
    ASSERT_EQ(steps.size(), 6);
    const char* standards[] = {"2g", "10g", "100g"};
    const char* nominals[] = {"2", "10", "100"};
    const char* tolerances[] = {"0.0010", "0.002", "0.01"};
    const char* readings[] = {"2.0004", "9.9990", "100.0500", "2.0004", "9.9990", "100.0050"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].value("standard").toString(), standards[i % 3]);
        EXPECT_EQ(steps[i].value("nominal").toString(), nominals[i % 3]);
        EXPECT_EQ(steps[i].value("tolerance").toString(), tolerances[i % 3]);
        EXPECT_EQ(steps[i].value("reading").toString().trimmed(), readings[i]);
        // Each step keeps the raw balance line: "S S", the reading right-justified to twelve
        // characters, then " g" and CR LF.
        EXPECT_EQ(steps[i].value("balance line").toString(),
                  QString("S S") + QString(readings[i]).rightJustified(12) + " g\r\n");
        EXPECT_EQ(steps[i].value("result").toString(), i == 2 ? "FAIL" : "PASS");
        EXPECT_EQ(steps[i].value("instrument").toString(), "BAL01");
    }
    const QList<QJsonObject> checks = support::journalRecords(home.path(), "verification");
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks[0].value("result").toString(), "FAIL");
    EXPECT_EQ(checks[0].value("recorded").toString(), "no");
    EXPECT_EQ(checks[0].value("100g result").toString(), "FAIL");
    EXPECT_EQ(checks[0].value("100g reading").toString(), "100.0500");
    EXPECT_EQ(checks[1].value("result").toString(), "PASS");
    EXPECT_EQ(checks[1].value("recorded").toString(), "yes");
    EXPECT_EQ(checks[1].value("2g tolerance").toString(), "0.0010");
    EXPECT_EQ(checks[1].value("10g reading").toString(), "9.9990");
}

TEST_F(StdCheck, APassTheDatabaseRefusedIsJournaledAsNotRecorded)
{
    // The refused insert gives recorded "failed". This differs from the "no" a failed check gets,
    // where no insert is attempted.
    factory.replies.append(db::ScriptedReply{false, true, {{547, "constraint"}}, {}, {}});
    open();
    runCheck("2.0000", "10.0000", "100.0000");
    const QList<QJsonObject> checks = support::journalRecords(home.path(), "verification");
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0].value("result").toString(), "PASS");
    EXPECT_EQ(checks[0].value("recorded").toString(), "failed");
}
