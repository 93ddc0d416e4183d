/*
 * Checks the simulator's text command language. execute takes one line and the current time,
 * changes the BalanceModel it was built on, and returns a CommandResult. Its ok, reply, transmit
 * and quit fields tell the caller what to print, which bytes to send once down the line and
 * whether to stop. The fixture runs every line at time 5.0, so time-dependent answers are fixed.
 * Accepted commands answer "ok"; refused ones must leave the model as it was, which the
 * parameterised bad-line test proves by comparing status before and after.
 */
#include "CommandInterpreter.h"

#include <gtest/gtest.h>

using ws::balancesim::BalanceModel;
using ws::balancesim::CommandInterpreter;
using ws::balancesim::CommandResult;
using ws::balancesim::ErrorReply;

namespace {

struct Fixture {
    // The model must be declared first: members are initialised in declaration order, and the
    // interpreter is built on it.
    BalanceModel balance {1};
    CommandInterpreter interpreter {balance};

    CommandResult run(const char* line) { return interpreter.execute(QString::fromUtf8(line), 5.0); }
};

TEST(CommandInterpreterTest, SettingsChangeTheBalanceAndAnswerOk)
{
    Fixture f;
    for (const char* line : {"load 12.5", "settle 0.5", "noise 0.02", "decimals 3", "unit kg", "silence on",
                             "error +", "rate 25", "baud 9600"}) {
        const CommandResult result = f.run(line);
        EXPECT_TRUE(result.ok) << line;
        EXPECT_EQ(result.reply, QString("ok")) << line;
        EXPECT_FALSE(result.quit) << line;
    }
    EXPECT_EQ(f.balance.load(), 12.5);
    EXPECT_EQ(f.balance.settleSeconds(), 0.5);
    EXPECT_EQ(f.balance.noise(), 0.02);
    EXPECT_EQ(f.balance.decimals(), 3);
    EXPECT_EQ(f.balance.unit(), QByteArray("kg"));
    EXPECT_TRUE(f.balance.isSilent());
    EXPECT_EQ(f.balance.errorReply(), ErrorReply::Overload);
    EXPECT_EQ(f.balance.rate(), 25.0);
    EXPECT_EQ(f.balance.baud(), 9600);
    // 0 is accepted as a baud rate: the usage text gives it as unpaced.
    EXPECT_TRUE(f.run("baud 0").ok);
    EXPECT_EQ(f.balance.baud(), 0);
}

TEST(CommandInterpreterTest, WordsAndBlanksAreForgiving)
{
    Fixture f;
    // Command words and "on" are matched without regard to case, and extra blanks are ignored.
    EXPECT_TRUE(f.run("  LOAD   7 ").ok);
    EXPECT_EQ(f.balance.load(), 7.0);
    EXPECT_TRUE(f.run("Silence ON").ok);
    EXPECT_TRUE(f.balance.isSilent());
    // The lower-case "es" still selects the syntax error.
    EXPECT_TRUE(f.run("error es").ok);
    EXPECT_EQ(f.balance.errorReply(), ErrorReply::Syntax);
}

TEST(CommandInterpreterTest, ErrorRepliesAndOff)
{
    Fixture f;
    const std::pair<const char*, ErrorReply> cases[] = {
        {"error ES", ErrorReply::Syntax}, {"error I", ErrorReply::Internal},   {"error +", ErrorReply::Overload},
        {"error -", ErrorReply::Underload}, {"error off", ErrorReply::Off},
    };
    for (const auto& [line, reply] : cases) {
        EXPECT_TRUE(f.run(line).ok) << line;
        EXPECT_EQ(f.balance.errorReply(), reply) << line;
    }
}

TEST(CommandInterpreterTest, RemoveTakesTheLoadOff)
{
    Fixture f;
    f.run("load 40");
    EXPECT_EQ(f.run("remove").reply, QString("ok"));
    EXPECT_EQ(f.balance.load(), 0.0);
}

TEST(CommandInterpreterTest, TareZeroesTheDisplayAtTheLoadWithoutSendingAnything)
{
    Fixture f;
    f.run("settle 0");
    f.run("load 40");
    const CommandResult tare = f.run("tare");
    EXPECT_EQ(tare.reply, QString("ok"));
    // A tare from the control side changes the tare but, unlike TI from the station, sends no
    // answer line.
    EXPECT_TRUE(tare.transmit.isEmpty());
    EXPECT_EQ(f.balance.tareValue(), 40.0);
}

TEST(CommandInterpreterTest, SentAnswersTheLastLineOfTheOutput)
{
    Fixture f;
    // Before any line has gone out, "sent" says so; after nextLine at 6.0 it gives the last line
    // without CR LF, and while silent it gives "silent".
    EXPECT_EQ(f.run("sent").reply, QString("nothing sent yet"));
    f.run("settle 0");
    f.run("load 12.5");
    f.balance.nextLine(6.0);
    EXPECT_EQ(f.run("sent").reply, QString("S S      12.50 g"));
    f.run("silence on");
    EXPECT_EQ(f.run("sent").reply, QString("silent"));
}

TEST(CommandInterpreterTest, OneShotBytesComeBackForTransmission)
{
    Fixture f;
    const CommandResult garbage = f.run("garbage 17");
    EXPECT_TRUE(garbage.ok);
    EXPECT_EQ(garbage.transmit.size(), 17);
    // garbage and longline only return their bytes in transmit; sending them is left to the
    // caller.
    EXPECT_EQ(f.run("longline 12").transmit, QByteArray("0123456789AB"));
}

TEST(CommandInterpreterTest, StatusHelpAndQuit)
{
    Fixture f;
    EXPECT_EQ(f.run("status").reply, f.balance.status(5.0));
    EXPECT_EQ(f.run("help").reply, CommandInterpreter::help());
    // help starts with the load command and its range.
    EXPECT_TRUE(CommandInterpreter::help().startsWith("commands: load GRAMS (-1000000 to 1000000); remove; "));
    const CommandResult quit = f.run("quit");
    EXPECT_TRUE(quit.ok);
    EXPECT_TRUE(quit.quit);
}

TEST(CommandInterpreterTest, AnEmptyLineDoesNothing)
{
    Fixture f;
    // A line of blanks is accepted and answered with nothing.
    const CommandResult result = f.run("   ");
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.reply.isEmpty());
}

struct BadCase {
    const char* line;
    const char* reply;
};

class BadCommandTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCommandTest, IsRefusedWithAClearMessageAndChangesNothing)
{
    Fixture f;
    // Status is taken before the bad line so that any change to the model would show.
    const QString before = f.balance.status(5.0);
    const CommandResult result = f.run(GetParam().line);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reply, QString::fromUtf8(GetParam().reply));
    EXPECT_TRUE(result.transmit.isEmpty());
    EXPECT_FALSE(result.quit);
    EXPECT_EQ(f.balance.status(5.0), before);
}

// Each refused line with its exact message. The unknown word is reported lowercased, with the
// escape byte shown as "?". nan, inf and out-of-range values are refused like words, fractional
// decimals are refused, and commands that take no argument refuse one.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadCommandTest,
    ::testing::Values(
        BadCase {"weigh 5", "error: unknown command \"weigh\"; type \"help\" for the list"},
        BadCase {"\x1b[2Jx", "error: unknown command \"?[2jx\"; type \"help\" for the list"},
        BadCase {"load", "error: usage: load GRAMS (-1000000 to 1000000)"},
        BadCase {"load heavy", "error: usage: load GRAMS (-1000000 to 1000000)"},
        BadCase {"load nan", "error: usage: load GRAMS (-1000000 to 1000000)"},
        BadCase {"load inf", "error: usage: load GRAMS (-1000000 to 1000000)"},
        BadCase {"load 2000000", "error: usage: load GRAMS (-1000000 to 1000000)"},
        BadCase {"remove 5", "error: usage: remove"},
        BadCase {"settle -1", "error: usage: settle SECONDS (0 to 600)"},
        BadCase {"noise -0.1", "error: usage: noise GRAMS (0 to 1000)"},
        BadCase {"decimals 7", "error: usage: decimals N (0 to 6)"},
        BadCase {"decimals 1.5", "error: usage: decimals N (0 to 6)"},
        BadCase {"unit kilo grams", "error: usage: unit TEXT (1 to 8 printable characters, no blanks)"},
        BadCase {"unit abcdefghi", "error: usage: unit TEXT (1 to 8 printable characters, no blanks)"},
        BadCase {"silence maybe", "error: usage: silence on|off"},
        BadCase {"error X", "error: usage: error ES|I|+|-|off"},
        BadCase {"garbage 0", "error: usage: garbage N (1 to 65536 bytes)"},
        BadCase {"longline many", "error: usage: longline N (1 to 1000000 characters)"},
        BadCase {"rate 0", "error: usage: rate N (0.1 to 1000 lines per second)"},
        BadCase {"baud 100", "error: usage: baud N (300 to 115200 to pace the output like a serial line, 0 for unpaced)"},
        BadCase {"baud fast", "error: usage: baud N (300 to 115200 to pace the output like a serial line, 0 for unpaced)"},
        BadCase {"status now", "error: usage: status"},
        BadCase {"tare 5", "error: usage: tare"},
        BadCase {"sent now", "error: usage: sent"},
        BadCase {"quit now", "error: usage: quit"}));

} // namespace
