/*
 * Plays operator scripts through ScriptRun against a ScriptDesk window that the fixture shows,
 * then checks the returned ScriptOutcome: error text, status, quit calls and the program's own
 * status. Script lines click controls by name or shown text, type, wait and check what controls
 * show or whether they are visible, naming a control alone or after its form. The cases show that
 * lines keep running while a handler loops or a modal dialog is open, that a malformed line stops
 * the script before any line runs, and that a failed line stops the rest and is reported with its
 * path, number, text and what was found.
 */
#include "ScriptDesk.h"
#include "ScriptRun.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class OperatorScriptTest : public ::testing::Test {
protected:
    // Controls must be visible for the lines to find them; a hidden control is reported as "no
    // visible control named".
    OperatorScriptTest() { desk.show(); }

    // What the player prints for a failed line.
    std::string failure(int line, const char* text, const char* problem) const
    {
        // Builds the expected error text for one failed line: path:line: line text, then the
        // problem indented on its own line.
        return QStringLiteral("%1:%2: %3\n  %4\n")
            .arg(run.path())
            .arg(line)
            .arg(QString::fromUtf8(text), QString::fromUtf8(problem))
            .toStdString();
    }

    ScriptDesk desk;
    ScriptRun run;
};

struct Answer {
    const char* line;
    const char* label;
};

void PrintTo(const Answer& answer, std::ostream* out)
{
    *out << answer.line;
}

class AnsweredQuestion : public OperatorScriptTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(AnsweredQuestion, NextLineAnswersTheDialogTheClickOpened)
{
    // The click opens the question modally, yet the following lines still play and answer it;
    // afterwards the dialog is gone and lbl_Answer shows the answer given.
    const ScriptOutcome outcome = run.play(QStringLiteral("# the question opens modally; the next lines answer it\n"
                                                          "click cmd_Ask\n"
                                                          "expect-visible Form_Question yes\n"
                                                          "expect Form_Question.lbl_Text Go on?\n"
                                                          "%1\n"
                                                          "expect-visible Form_Question no\n")
                                               .arg(QString::fromUtf8(GetParam().line)));
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(desk.lbl_Answer->text(), GetParam().label);
}

// A button can be named alone or after its form, or found by the text it shows.
INSTANTIATE_TEST_SUITE_P(Lines, AnsweredQuestion,
                         ::testing::Values(Answer {"click cmd_Yes", "yes"}, Answer {"click Form_Question.cmd_No", "no"},
                                         Answer {"click-text Yes", "yes"}, Answer {"click-text No", "no"}));

// cmd_Weigh's handler stays in its own loop showing "waiting"; the next clicks still reach
// cmd_Count and cmd_Cancel, and the cancel ends the wait.
TEST_F(OperatorScriptTest, LinesRunWhileAHandlerWaitsInItsOwnLoop)
{
    const ScriptOutcome outcome = run.play("click cmd_Weigh\n"
                                           "expect lbl_State waiting\n"
                                           "click cmd_Count\n"
                                           "click cmd_Cancel\n"
                                           "expect lbl_State cancelled\n"
                                           "expect lbl_Count 1\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(OperatorScriptTest, TypeSendsOneKeyPerCharacterToTheKeyboardBox)
{
    // The quotes keep the space inside the typed text, so "Abc 1.2" gives seven key presses.
    const ScriptOutcome outcome = run.play("click cmd_Login\n"
                                           "type \"Abc 1.2\"\n"
                                           "expect txt_Input Abc 1.2\n"
                                           "click lbl_Key(52)\n"
                                           "expect lbl_User Abc 1.2\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(desk.keyPresses, 7);
}

TEST_F(OperatorScriptTest, WaitUntilSeesALaterChange)
{
    // The label changes 30 ms after the script starts; wait-until accepts "ready" while the label
    // shows "ready now", so it does not need the whole text.
    QTimer::singleShot(30, &desk, [this] {
        desk.lbl_Hidden->setText("ready now");
        desk.lbl_Hidden->show();
    });
    const ScriptOutcome outcome = run.play("wait-until lbl_Hidden ready\nexpect lbl_Hidden ready now\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(OperatorScriptTest, WaitVisibleWaitsForAControlThatAppearsLater)
{
    // The label only becomes visible 30 ms in, so wait-visible must wait for it.
    QTimer::singleShot(30, &desk, [this] { desk.lbl_Hidden->show(); });
    const ScriptOutcome outcome = run.play("wait-visible lbl_Hidden\nexpect lbl_Hidden hidden\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(OperatorScriptTest, ProgramEndedBeforeTheLastLineFailsAndNamesTheLinesNotPlayed)
{
    // Clicking cmd_Exit ends the program in the middle of the script.
    QObject::connect(desk.cmd_Exit, &QPushButton::clicked, &desk, [this] { run.endProgram(); });
    const ScriptOutcome outcome = run.play("click cmd_Count\nclick cmd_Exit\n\n# not reached\nclick cmd_Count\n"
                                           "expect lbl_Count 2\n");
    EXPECT_EQ(outcome.errors, QStringLiteral("%1: the program ended before the script did; lines not played:\n"
                                             "  5: click cmd_Count\n"
                                             "  6: expect lbl_Count 2\n")
                                  .arg(run.path())
                                  .toStdString());
    // The script did not reach its end, so quit is never called and the program's status is 1.
    EXPECT_EQ(outcome.quitCalls, 0);
    EXPECT_EQ(outcome.programStatus, 1);
    EXPECT_EQ(desk.lbl_Count->text(), "1");
}

TEST_F(OperatorScriptTest, LinesWaitWhileTheStationWaitsForTheDatabase)
{
    int asked = 0;
    // The player asks held on each look and waits while it returns true; the third call shows the
    // answer and releases the hold.
    run.held = [&] {
        // The answer comes in at the third look; the screen shows it before the hold ends.
        if (++asked == 3) {
            desk.lbl_Hidden->setText("answered");
            desk.lbl_Hidden->show();
        }
        return asked < 3;
    };
    const ScriptOutcome outcome = run.play("expect lbl_Hidden answered\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_GE(asked, 3);
}

TEST_F(OperatorScriptTest, LineBreaksMatchCrLf)
{
    // A \n written in a script line matches the line break that lbl_Msg shows, both for expect and
    // expect-contains.
    const ScriptOutcome outcome = run.play("expect lbl_Msg two\\nlines\nexpect-contains lbl_Msg o\\nl\n");
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
}

struct Ending {
    const char* script;
    const char* count;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ::testing::PrintToString(std::string(ending.script));
}

class ScriptEnding : public OperatorScriptTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(ScriptEnding, EndsWithStatusZeroAndOneQuit)
{
    const ScriptOutcome outcome = run.play(QString::fromUtf8(GetParam().script));
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.quitCalls, 1);
    EXPECT_EQ(outcome.programStatus, 0);
    EXPECT_EQ(desk.lbl_Count->text(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptEnding,
    ::testing::Values(Ending {"", "0"}, Ending {"# nothing to do\n\n", "0"}, Ending {"click cmd_Count", "1"},
                    Ending {"click cmd_Count\r\nwait 10\r\nclick cmd_Count\r\n", "2"},
                    Ending {"click cmd_Count\nquit\nclick cmd_Count\n", "1"},
                    Ending {"  click cmd_Count  \n\texpect lbl_Count 1\nexpect-visible lbl_Hidden no\n", "1"}));

struct Failure {
    const char* script;
    int line;
    const char* text;
    const char* problem;
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.text;
}

class FailedLine : public OperatorScriptTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailedLine, StopsWithLineNumberLineAndWhatWasFound)
{
    const ScriptOutcome outcome = run.play(QString::fromUtf8(GetParam().script));
    EXPECT_EQ(outcome.errors, failure(GetParam().line, GetParam().text, GetParam().problem));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.quitCalls, 1);
    EXPECT_EQ(outcome.programStatus, 1);
    // The failed line stops the third click, so the count stays at the one click made first.
    EXPECT_EQ(desk.lbl_Count->text(), "1") << "the lines after the failed one ran";
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FailedLine,
    ::testing::Values(
        Failure {"click cmd_Count\nexpect lbl_Count 2\nclick cmd_Count\n", 2, "expect lbl_Count 2",
                 "lbl_Count shows \"1\""},
        Failure {"# count\n\nclick cmd_Count\nexpect-contains lbl_Msg two lines\nclick cmd_Count\n", 4,
                 "expect-contains lbl_Msg two lines", "lbl_Msg shows \"two\\nlines\""},
        Failure {"click cmd_Count\nclick cmd_Nothing\nclick cmd_Count\n", 2, "click cmd_Nothing",
                 "no visible control named cmd_Nothing"},
        Failure {"click cmd_Count\nclick-text Nothing\nclick cmd_Count\n", 2, "click-text Nothing",
                 "no visible control shows \"Nothing\""},
        Failure {"click cmd_Count\nexpect-visible lbl_Hidden yes\nclick cmd_Count\n", 2,
                 "expect-visible lbl_Hidden yes", "no visible control named lbl_Hidden"},
        Failure {"click cmd_Count\nexpect-visible cmd_Count no\nclick cmd_Count\n", 2, "expect-visible cmd_Count no",
                 "Form_Main.cmd_Count is visible"},
        Failure {"click cmd_Count\nwait-until lbl_Count 5 30\nclick cmd_Count\n", 2, "wait-until lbl_Count 5 30",
                 "after 30 ms, lbl_Count shows \"1\""},
        Failure {"click cmd_Count\nwait-until lbl_Hidden hidden 30\nclick cmd_Count\n", 2,
                 "wait-until lbl_Hidden hidden 30", "after 30 ms, no visible control named lbl_Hidden"},
        Failure {"click cmd_Count\nwait-visible lbl_Hidden 30\nclick cmd_Count\n", 2, "wait-visible lbl_Hidden 30",
                 "after 30 ms, no visible control named lbl_Hidden"},
        Failure {"click cmd_Count\nexpect img_Logo x\nclick cmd_Count\n", 2, "expect img_Logo x",
                 "img_Logo shows no text"},
        Failure {"click cmd_Count\ntype 1234\nclick cmd_Count\n", 2, "type 1234", "no visible control named txt_Input"},
        Failure {"click cmd_Count\nclick cmd_Ask\nclick cmd_Count\n", 3, "click cmd_Count",
                 "Form_Main.cmd_Count is behind the open dialog Form_Question"},
        Failure {"click cmd_Count\nbalance load 100\nclick cmd_Count\n", 2, "balance load 100",
                 "no balance control socket was given (--balance-control SOCKET)"}));

TEST_F(OperatorScriptTest, BadLineStopsTheScriptBeforeAnythingIsDone)
{
    const ScriptOutcome outcome = run.play("click cmd_Count\n\n# then wait\nwait soon\nclick cmd_Count\n");
    EXPECT_EQ(outcome.errors, failure(4, "wait soon", "expected: wait MS"));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(desk.lbl_Count->text(), "0");
}

TEST_F(OperatorScriptTest, MissingScriptIsReported)
{
    // A missing file is reported with the system's reason, and the player still calls quit once.
    const QString missing = run.file("missing.script");
    const ScriptOutcome outcome = run.playFile(missing);
    EXPECT_EQ(outcome.errors, (missing + ": cannot read the script: No such file or directory\n").toStdString());
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.quitCalls, 1);
}

TEST_F(OperatorScriptTest, ScreenshotShowsTheFormsWithTheDialogOnTop)
{
    const QString shot = run.file("screen.png");
    // The question stays open while the screenshot is taken, then cmd_No closes it.
    const ScriptOutcome outcome = run.play(QStringLiteral("click cmd_Ask\nscreenshot %1\nclick cmd_No\n").arg(shot));
    ASSERT_EQ(outcome.errors, "");

    QImageReader reader(shot);
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    // The shot covers the whole primary screen; the colours at the sampled points tell the form,
    // the dialog and the empty area apart.
    EXPECT_EQ(image.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(image.pixelColor(200, 290), QColor(Qt::red));  // the form
    EXPECT_EQ(image.pixelColor(380, 280), QColor(Qt::blue)); // the question over it
    EXPECT_EQ(image.pixelColor(600, 500), QColor(Qt::black)); // no window there
}

TEST_F(OperatorScriptTest, ScreenshotOfAWindowedStationHasTheWindowsSize)
{
    // Larger than the offscreen screen: nothing of the window is cut off.
    desk.resize(1000, 900);
    // With a screen area the size of the window, the shot takes that size instead of the screen's.
    run.screenArea = QRect(0, 0, 1000, 900);
    const QString shot = run.file("windowed.png");
    const ScriptOutcome outcome = run.play(QStringLiteral("screenshot %1\n").arg(shot));
    ASSERT_EQ(outcome.errors, "");
    const QImage image(shot);
    EXPECT_EQ(image.size(), QSize(1000, 900));
    EXPECT_EQ(image.pixelColor(990, 890), QColor(Qt::red));
}

TEST_F(OperatorScriptTest, ScreenshotThatCannotBeWrittenStopsTheScript)
{
    // The folder does not exist, so the screenshot cannot be written; the script stops there and
    // the click after it never runs.
    const QString shot = run.file("no-such-folder/screen.png");
    const ScriptOutcome outcome = run.play(QStringLiteral("screenshot %1\nclick cmd_Count\n").arg(shot));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(desk.lbl_Count->text(), "0");
    EXPECT_TRUE(QString::fromStdString(outcome.errors)
                    .startsWith(QStringLiteral("%1:1: screenshot %2\n  cannot write %2: ").arg(run.path(), shot)))
        << outcome.errors;
}

} // namespace
