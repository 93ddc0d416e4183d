/*
 * Tests Verification, the scale check against 2 g, 10 g and 100 g weights. start reads the three
 * tolerances from Software.ini in the given folder; the operator then moves through four steps,
 * and before each forward move the reading for the weight left on the scale is stored under the
 * index captureBefore gives. The forward move from the last step answers Evaluate, which judges
 * each reading against its nominal plus or minus tolerance, saves a full pass through
 * VerificationRecord on the scripted database, speaks through the scripted dialogs and answers an
 * Outcome along with the evaluated signal.
 */
#include "weighing/Verification.h"

#include "platform/ManualClock.h"
#include "support/ScriptedDb.h"
#include "weighing/VerificationRecord.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ws::weighing {
namespace {

const QString PassMessage =
    "PASS\r\n\r\nThe scale accuracy test was successful.  The scale software is now accessible";
const QString FailQuestion = "The test to confirm scale accuracy FAILED!\r\n\r\nDo you want to re-run the test?";
const QString NotRecorded = "The scale accuracy test passed, but it could not be recorded in the laboratory "
                            "database.\r\n\r\nThe verification is still required: run it again when the "
                            "database answers.";
const QString ToleranceQuestion = "One or more tolerance values could not be found or are invalid values.\r\n\r\n"
                                  "Modify the configuration values then click Yes to continue or click No to exit";

// The verification on a scripted database, with "Software.ini" in a folder of its own.
class VerificationTest : public ::testing::Test, public support::ScriptedDb {
protected:
    void SetUp() override { writeTolerances("0.001", "0.002", "0.005"); }

    // A null value leaves its key out of the file and an empty string writes the key with nothing
    // after it; WriteOnly truncates, so each call replaces the whole file, and the QFile closes at
    // the end of scope, before start reads it.
    void writeTolerances(const char* g2, const char* g10, const char* g100)
    {
        QByteArray text = "[weight tolerance]\r\n";
        for (const auto& [key, value] : {std::pair{"2g", g2}, {"10g", g10}, {"100g", g100}}) {
            if (value)
                text += QByteArray(key) + '=' + value + "\r\n";
        }
        QFile file(QDir(home.path()).filePath(QStringLiteral("Software.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Forward through the steps with these readings; answers the last move.
    Verification::Move runThrough(const QStringList& readings)
    {
        // The first forward move leaves the empty-scale step and captures nothing; each later move
        // follows a reading stored under the captured index, and the move after the third reading
        // answers Evaluate.
        Verification::Move last = verification.move(1);
        for (const QString& reading : readings) {
            const int index = verification.captureBefore(1);
            EXPECT_GE(index, 0);
            verification.takeReading(index, reading, QStringLiteral("S S ") + reading + QStringLiteral(" g"));
            last = verification.move(1);
        }
        return last;
    }

    QTemporaryDir home;
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    VerificationRecord record{db, session, clock, [] { return qint16(1234); }};
    Verification verification{session, dialogs, record};
};

TEST(VerificationCheck, BothLimitsIncludedAndAnythingElseFails)
{
    struct Case {
        int nominal;
        const char* tolerance;
        const char* weight;
        const char* result;
    };
    // Both limits count: 2 plus or minus 0.5 passes 2.5 and 1.5 but not 2.5001 or 1.4999, and a
    // zero tolerance passes only the exact value; a tolerance or weight that is not a plain
    // number, a comma decimal and a negative weight all fail.
    const Case cases[] = {
        {2, "0.5", "2.5", "PASS"},      {2, "0.5", "2.5001", "FAIL"}, {2, "0.5", "1.5", "PASS"},
        {2, "0.5", "1.4999", "FAIL"},   {2, "0.5", "  2.0000 ", "PASS"}, {10, "0", "10.0", "PASS"},
        {10, "0", "10.0001", "FAIL"},   {100, "0.25", "99.75", "PASS"}, {100, "0.25", "100.2501", "FAIL"},
        // A negative tolerance puts the lower limit above the upper: nothing passes.
        {2, "-0.5", "2", "FAIL"},       {2, "abc", "2", "FAIL"},      {2, "", "2", "FAIL"},
        {2, "0.5", "", "FAIL"},         {2, "0.5", "2,0", "FAIL"},    {2, "0.5", "-2", "FAIL"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Verification::check(c.nominal, c.tolerance, c.weight), c.result)
            << c.nominal << " " << c.tolerance << " " << c.weight;
}

TEST_F(VerificationTest, StepsForwardCaptureTheStandardLeftAndBackCapturesNothing)
{
    verification.start(home.path());
    EXPECT_EQ(Verification::stepText(verification.step()), "Step 1:\r\n\r\nRemove all items from the scale then click the next button");
    struct Case {
        int index;        // the button: 1 next, 0 back
        int capture;      // the weight captured before the move, or -1
        Verification::Move move;
        int stepAfter;
    };
    // Trace: back at step 0 does nothing; next from 0 captures nothing and reaches step 1; next
    // from 1 captures weight 0 and reaches 2; back captures nothing and returns to 1; the next two
    // capture weights 0 and 1; next at step 3 captures weight 2 and answers Evaluate, staying at
    // step 3.
    const Case cases[] = {
        {0, -1, Verification::Move::None, 0},     {1, -1, Verification::Move::Stepped, 1},
        {1, 0, Verification::Move::Stepped, 2},   {0, -1, Verification::Move::Stepped, 1},
        {1, 0, Verification::Move::Stepped, 2},   {1, 1, Verification::Move::Stepped, 3},
        {1, 2, Verification::Move::Evaluate, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verification.captureBefore(c.index), c.capture) << "at step " << verification.step();
        EXPECT_EQ(verification.move(c.index), c.move) << "at step " << verification.step();
        EXPECT_EQ(verification.step(), c.stepAfter);
    }
    EXPECT_EQ(Verification::stepText(verification.step()), "Step 4:\r\n\r\nPlace the 100g weight then click the next button");
    EXPECT_EQ(Verification::nominal(verification.step()), 100);
}

TEST_F(VerificationTest, AReadingTakenAgainReplacesTheFirst)
{
    verification.start(home.path());
    QSignalSpy checked(&verification, &Verification::weightChecked);
    // 2.0100 is 0.01 from 2 against a tolerance of 0.001 and fails; 2.0005 is inside and replaces
    // it, and the signal is sent for each reading with its raw line.
    verification.takeReading(0, QStringLiteral("  2.0100"), QStringLiteral("line 1"));
    EXPECT_EQ(verification.results()[0], Verification::Fail);
    verification.takeReading(0, QStringLiteral("  2.0005"), QStringLiteral("line 2"));
    EXPECT_EQ(verification.results()[0], Verification::Pass);
    EXPECT_EQ(verification.measured()[0], "  2.0005");
    ASSERT_EQ(checked.size(), 2);
    EXPECT_EQ(checked[1], (QVariantList{0, QStringLiteral("line 2")}));
}

TEST_F(VerificationTest, APassIsRecordedWithItsResultText)
{
    verification.start(home.path());
    ASSERT_EQ(runThrough({"  2.0001", " 10.0002", "100.0003"}), Verification::Move::Evaluate);
    QSignalSpy evaluated(&verification, &Verification::evaluated);
    // One empty reply for the insert, then the row for the check it triggers, which sets
    // StdCheck_Today; the recorded result text shows the readings without their leading spaces.
    answer({}, {});
    answer({"CHECK_REQUIRED", "LAST_VERIFICATION_DATE"}, {{"N", "2026-12-01 08:00:00"}});
    EXPECT_EQ(verification.Evaluate(QStringLiteral("BAL01")), Verification::Outcome::Passed);
    ASSERT_FALSE(factory.statements.isEmpty());
    EXPECT_TRUE(factory.statements[0].endsWith(
        "'PASS',        '2g_RESULT=2.0001;2g_TOLERANCE=0.001;10g_RESULT=10.0002;10g_TOLERANCE=0.002;"
        "100g_RESULT=100.0003;100g_TOLERANCE=0.005;' )"))
        << factory.statements[0].toStdString();
    EXPECT_EQ(dialogs.alerts, QStringList{PassMessage});
    EXPECT_EQ(evaluated.value(0), (QVariantList{"PASS", "yes"}));
    EXPECT_TRUE(session.StdCheck_Today);
}

TEST_F(VerificationTest, APassTheDatabaseDoesNotKeepLeavesTheCheckRequired)
{
    verification.start(home.path());
    runThrough({"2.0001", "10.0002", "100.0003"});
    session.StdCheck_Today = true;
    // The insert is refused: the pass is reported as NotRecorded, StdCheck_Today set beforehand is
    // cleared, and evaluated carries PASS with failed.
    factory.replies.append(db::ScriptedReply{false, true, {{547, "constraint"}}, {}, {}});
    QSignalSpy evaluated(&verification, &Verification::evaluated);
    EXPECT_EQ(verification.Evaluate(QStringLiteral("BAL01")), Verification::Outcome::NotRecorded);
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(dialogs.alerts.value(dialogs.alerts.size() - 1), NotRecorded);
    EXPECT_EQ(evaluated.value(0), (QVariantList{"PASS", "failed"}));
}

TEST_F(VerificationTest, AFailureIsNeverRecordedAndMayBeRunAgain)
{
    struct Case {
        int answer;
        Verification::Outcome outcome;
    };
    // Answer 7 to the fail question leaves and answer 6 runs again; either way nothing is sent to
    // the database and the question names the one weight outside its range.
    for (const Case c : {Case{7, Verification::Outcome::Left}, Case{6, Verification::Outcome::Rerun}}) {
        verification.start(home.path());
        runThrough({"2.0001", "10.0100", "100.0003"});
        dialogs.questions.clear();
        dialogs.yesNoAnswers = {c.answer};
        EXPECT_EQ(verification.Evaluate(QStringLiteral("BAL01")), c.outcome);
        EXPECT_TRUE(factory.statements.isEmpty());
        EXPECT_EQ(dialogs.questions,
                  QStringList{FailQuestion + "\r\n\r\nThe 10 g weight read 10.0100 g, outside 10 \u00B1 0.002 g."});
    }
    // Run again: from step 0, the values gone, the names and tolerances kept.
    EXPECT_EQ(verification.step(), 0);
    // After a rerun the readings are empty, while Result_Text still holds each key and tolerance
    // with a blank result.
    EXPECT_EQ(verification.measured(), Verification::PerWeight{});
    EXPECT_EQ(verification.Result_Text(),
              "2g_RESULT=;2g_TOLERANCE=0.001;10g_RESULT=;10g_TOLERANCE=0.002;100g_RESULT=;100g_TOLERANCE=0.005;");
}

TEST_F(VerificationTest, EveryToleranceMustBeANumber)
{
    struct Case {
        const char* g2;
        const char* g10;
        const char* g100;
        bool valid;
    };
    // Missing, empty or non-number values make the set invalid; surrounding spaces and a sign are
    // accepted, so -1 is valid here though check fails every weight with a negative tolerance.
    const Case cases[] = {{"0.001", "0.002", "0.005", true},   {"0.001", "0.002", nullptr, false},
                          {"0.001", "x", "0.005", false},      {"", "0.002", "0.005", false},
                          {" 0.5 ", "-1", "+0.25", true}};
    for (const Case& c : cases) {
        writeTolerances(c.g2, c.g10, c.g100);
        verification.start(home.path());
        EXPECT_EQ(verification.tolerancesValid(), c.valid) << c.g2 << " " << c.g10 << " " << (c.g100 ? c.g100 : "-");
    }
    // The answers are used in order: 7 gives false, 6 gives true, and the same question is asked
    // both times.
    dialogs.yesNoAnswers = {7, 6};
    EXPECT_FALSE(verification.askForTolerances());
    EXPECT_TRUE(verification.askForTolerances());
    EXPECT_EQ(dialogs.questions, QStringList({ToleranceQuestion, ToleranceQuestion}));
}

} // namespace
} // namespace ws::weighing
