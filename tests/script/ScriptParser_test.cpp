/*
 * Tests ScriptParser on single script lines. Each accepted line must become the expected
 * ScriptCommand of kind, name, text, milliseconds and visible flag, and each refused line must
 * give its command's exact usage message. The cases are table-driven through gtest
 * value-parameterised suites, and the PrintTo overloads make failures show readable lines and
 * commands. The last test covers which lines count as blanks or comments to skip.
 */
#include "script/ScriptParser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ws::script {

// gtest finds this through argument-dependent lookup, so it has to live in ScriptCommand's
// namespace; kind prints as its integer value.
void PrintTo(const ScriptCommand& command, std::ostream* out)
{
    *out << "{kind " << int(command.kind) << ", name \"" << command.name.toStdString() << "\", text \""
         << command.text.toStdString() << "\", ms " << command.milliseconds << ", visible " << command.visible << "}";
}

} // namespace ws::script

using ws::script::ScriptCommand;
using ws::script::ScriptParser;
using Kind = ScriptCommand::Kind;

namespace {

// Milliseconds default to 0 and visible to false, so the expected value for commands that lack
// those fields compares equal.
ScriptCommand command(Kind kind, const QString& name, const QString& text, int ms = 0, bool visible = false)
{
    return {kind, name, text, ms, visible};
}

struct GoodLine {
    const char* line;
    ScriptCommand expected;
};

// Prints only the source line, so a failing case is named by what was parsed.
void PrintTo(const GoodLine& line, std::ostream* out)
{
    *out << line.line;
}

class ParsedLine : public ::testing::TestWithParam<GoodLine> {};

// If a line meant to pass is refused, the parser's error is shown.
TEST_P(ParsedLine, GivesItsCommand)
{
    QString error;
    const std::optional<ScriptCommand> parsed = ScriptParser::parse(QString::fromUtf8(GetParam().line), &error);
    ASSERT_TRUE(parsed) << error.toStdString();
    EXPECT_EQ(*parsed, GetParam().expected);
}

// These cases pin down several parsing rules. Blanks around the line are trimmed, and text keeps
// its inner spacing. A double-quoted text keeps its edge blanks and may be empty, while a lone
// opening quote stays part of the text. Backslash n becomes a line break for click-text and expect
// but stays literal for type. wait-until and wait-visible take 10000 ms unless a trailing number
// is given. balance passes the rest of the line on with its quotes, a quoted screenshot path keeps
// its blanks, and a trailing CR is ignored.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParsedLine,
    ::testing::Values(
        GoodLine {"click img_TG(0)", command(Kind::Click, "img_TG(0)", {})},
        GoodLine {"  click   Form_Rack.img_save  ", command(Kind::Click, "Form_Rack.img_save", {})},
        GoodLine {"click-text Yes", command(Kind::ClickText, {}, "Yes")},
        GoodLine {"click-text Save   weight", command(Kind::ClickText, {}, "Save   weight")},
        GoodLine {"click-text \" Yes \"", command(Kind::ClickText, {}, " Yes ")},
        GoodLine {"click-text Line one\\nline two", command(Kind::ClickText, {}, "Line one\nline two")},
        GoodLine {"type 1234", command(Kind::Type, {}, "1234")},
        GoodLine {"type \"  pass word \"", command(Kind::Type, {}, "  pass word ")},
        GoodLine {"type a\\nb", command(Kind::Type, {}, "a\\nb")},
        GoodLine {"expect lbl_Weight 100.00 g", command(Kind::Expect, "lbl_Weight", "100.00 g")},
        GoodLine {"expect lbl_Status \"\"", command(Kind::Expect, "lbl_Status", "")},
        GoodLine {"expect lbl_Msg Invalid login provided,\\nplease try again.",
                  command(Kind::Expect, "lbl_Msg", "Invalid login provided,\nplease try again.")},
        GoodLine {"expect lbl_Msg \"say \"hi\"\"", command(Kind::Expect, "lbl_Msg", "say \"hi\"")},
        GoodLine {"expect lbl_Msg \"open", command(Kind::Expect, "lbl_Msg", "\"open")},
        GoodLine {"expect-contains lbl_Status scale", command(Kind::ExpectContains, "lbl_Status", "scale")},
        GoodLine {"expect-visible lbl_Yes yes", command(Kind::ExpectVisible, "lbl_Yes", {}, 0, true)},
        GoodLine {"expect-visible Form_Alert.lbl_Yes no", command(Kind::ExpectVisible, "Form_Alert.lbl_Yes", {}, 0, false)},
        GoodLine {"wait 0", command(Kind::Wait, {}, {}, 0)},
        GoodLine {"wait 2500", command(Kind::Wait, {}, {}, 2500)},
        GoodLine {"wait-until lbl_Weight 100.00 g", command(Kind::WaitUntil, "lbl_Weight", "100.00 g", 10000)},
        GoodLine {"wait-until lbl_Weight 100.00 g 3000", command(Kind::WaitUntil, "lbl_Weight", "100.00 g", 3000)},
        GoodLine {"wait-until lbl_Weight 100", command(Kind::WaitUntil, "lbl_Weight", "100", 10000)},
        GoodLine {"wait-until lbl_Weight \"100\"", command(Kind::WaitUntil, "lbl_Weight", "100", 10000)},
        GoodLine {"wait-until lbl_Weight \"100 200\" 500", command(Kind::WaitUntil, "lbl_Weight", "100 200", 500)},
        GoodLine {"wait-until lbl_Weight \"\" 500", command(Kind::WaitUntil, "lbl_Weight", "", 500)},
        GoodLine {"wait-visible lbl_ok", command(Kind::WaitVisible, "lbl_ok", {}, 10000)},
        GoodLine {"wait-visible Form_AlertYesNo.lbl_No 2500", command(Kind::WaitVisible, "Form_AlertYesNo.lbl_No", {}, 2500)},
        GoodLine {"balance load 100", command(Kind::Balance, {}, "load 100")},
        GoodLine {"balance \"silence on\"", command(Kind::Balance, {}, "\"silence on\"")},
        GoodLine {"screenshot /tmp/login.png", command(Kind::Screenshot, {}, "/tmp/login.png")},
        GoodLine {"screenshot \"/tmp/my shots/rack.png\"", command(Kind::Screenshot, {}, "/tmp/my shots/rack.png")},
        GoodLine {"quit", command(Kind::Quit, {}, {})},
        GoodLine {"quit\r", command(Kind::Quit, {}, {})}));

// Pairs a line with the exact error the parser must give for it.
struct BadLine {
    const char* line;
    const char* error;
};

void PrintTo(const BadLine& line, std::ostream* out)
{
    *out << line.line;
}

class RefusedLine : public ::testing::TestWithParam<BadLine> {};

// A refused line must both yield no command and fill in the error.
TEST_P(RefusedLine, SaysWhatItShouldBe)
{
    QString error;
    EXPECT_FALSE(ScriptParser::parse(QString::fromUtf8(GetParam().line), &error));
    EXPECT_EQ(error.toStdString(), GetParam().error);
}

// Command words are case-sensitive, and the unknown-command message lists all twelve. Missing or
// extra words, an empty quoted text, a quoted name or one with a dot at either end, and a wait
// that is negative, fractional, followed by a unit or larger than an int can hold each give that
// command's usage line.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLine,
    ::testing::Values(
        BadLine {"clik cmd_Exit",
                 "unknown command \"clik\" (the commands are click, click-text, type, expect, expect-contains, "
                 "expect-visible, wait, wait-until, wait-visible, balance, screenshot, quit)"},
        BadLine {"Click cmd_Exit",
                 "unknown command \"Click\" (the commands are click, click-text, type, expect, expect-contains, "
                 "expect-visible, wait, wait-until, wait-visible, balance, screenshot, quit)"},
        BadLine {"click", "expected: click NAME"},
        BadLine {"click lbl_Yes now", "expected: click NAME"},
        BadLine {"click Form_Rack.", "expected: click NAME"},
        BadLine {"click .img_save", "expected: click NAME"},
        BadLine {"click \"lbl_Yes\"", "expected: click NAME"},
        BadLine {"click-text", "expected: click-text TEXT"},
        BadLine {"click-text \"\"", "expected: click-text TEXT"},
        BadLine {"type", "expected: type TEXT"},
        BadLine {"type \"\"", "expected: type TEXT"},
        BadLine {"expect lbl_Weight", "expected: expect NAME TEXT"},
        BadLine {"expect-contains", "expected: expect-contains NAME TEXT"},
        BadLine {"expect-visible lbl_Yes", "expected: expect-visible NAME yes|no"},
        BadLine {"expect-visible lbl_Yes true", "expected: expect-visible NAME yes|no"},
        BadLine {"expect-visible lbl_Yes yes please", "expected: expect-visible NAME yes|no"},
        BadLine {"wait", "expected: wait MS"},
        BadLine {"wait -5", "expected: wait MS"},
        BadLine {"wait 1.5", "expected: wait MS"},
        BadLine {"wait 5 s", "expected: wait MS"},
        BadLine {"wait 9999999999", "expected: wait MS"},
        BadLine {"wait-until lbl_Weight", "expected: wait-until NAME TEXT [TIMEOUT_MS]"},
        BadLine {"wait-visible", "expected: wait-visible NAME [TIMEOUT_MS]"},
        BadLine {"wait-visible lbl_ok soon", "expected: wait-visible NAME [TIMEOUT_MS]"},
        BadLine {"wait-visible lbl_ok 10 20", "expected: wait-visible NAME [TIMEOUT_MS]"},
        BadLine {"balance", "expected: balance COMMAND"},
        BadLine {"screenshot", "expected: screenshot FILE"},
        BadLine {"screenshot \"\"", "expected: screenshot FILE"},
        BadLine {"quit now", "expected: quit"}));

TEST(ScriptParser, SkipsBlankLinesAndComments)
{
    // Empty lines, lines holding only spaces, tabs or CR, and lines whose first non-blank
    // character is # are skipped; a # later in a line does not start a comment.
    for (const char* line : {"", "   ", "\t\r", "# log in", "   # indented comment", "#click cmd_Exit"})
        EXPECT_TRUE(ScriptParser::isSkipped(QString::fromUtf8(line))) << line;
    for (const char* line : {"click cmd_Exit", "  quit", "expect lbl_Note # not a comment"})
        EXPECT_FALSE(ScriptParser::isSkipped(QString::fromUtf8(line))) << line;
}

} // namespace
