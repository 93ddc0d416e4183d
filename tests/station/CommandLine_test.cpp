/*
 * Table-driven checks of CommandLine::parse. Each case puts the program name in front of its
 * arguments, parses them, and compares the accepted flag, home, window rectangle and exact error
 * text. Two more tests check that a refusal names the offending option and that help lists each
 * option.
 */
#include "station/CommandLine.h"

#include <gtest/gtest.h>

using ws::station::CommandLine;

namespace {

// One row of the table; windowed stays an empty QRect when the option is absent or refused.
struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    bool accepted;
    QString home;
    QRect windowed;
    QString error; // exact text; empty for accepted cases
};

// Makes gtest print the case's name instead of a byte dump of the struct.
void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class CommandLineCases : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineCases, AreReadOrRefused)
{
    const ArgumentsCase& c = GetParam();
    CommandLine commandLine;
    // The program name goes first, standing in argv[0].
    EXPECT_EQ(commandLine.parse(QStringList{QStringLiteral("weighstation")} + c.arguments), c.accepted);
    // Fields are compared on refused cases too, so a refusal must leave home and windowed empty.
    EXPECT_EQ(commandLine.home(), c.home);
    EXPECT_EQ(commandLine.windowed(), c.windowed);
    EXPECT_EQ(commandLine.errorText(), c.error);
}

// Every malformed --windowed value gets this same text, whatever part of it is wrong.
const QString sizeError = QStringLiteral("--windowed takes WIDTHxHEIGHT in pixels, for example 1280x800, or "
                                         "WIDTHxHEIGHT+X+Y for a window at X,Y, for example 960x1000+960+0.");

// WindowAtAPlace shows the mapping: in 960x1000+960+0 the X of 960 and Y of 0 give the top-left,
// so QRect(960, 0, 960, 1000). A place needs both X and Y, and neither may be negative.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineCases,
    ::testing::Values(
        ArgumentsCase{"Nothing", {}, true, {}, QRect(), {}},
        ArgumentsCase{"Home", {"--home", "/srv/station"}, true, "/srv/station", QRect(), {}},
        ArgumentsCase{"HomeWithEquals", {"--home=demo home"}, true, "demo home", QRect(), {}},
        ArgumentsCase{"Windowed", {"--windowed", "1024x768"}, true, {}, QRect(0, 0, 1024, 768), {}},
        ArgumentsCase{"Both", {"--windowed=800x600", "--home", "h"}, true, "h", QRect(0, 0, 800, 600), {}},
        ArgumentsCase{"WindowAtAPlace", {"--windowed", "960x1000+960+0"}, true, {}, QRect(960, 0, 960, 1000), {}},
        ArgumentsCase{"PlaceWithoutY", {"--windowed", "960x1000+960"}, false, {}, QRect(), sizeError},
        ArgumentsCase{"NegativePlace", {"--windowed", "960x1000-10+0"}, false, {}, QRect(), sizeError},
        ArgumentsCase{"SizeWithoutHeight", {"--windowed", "1024"}, false, {}, QRect(), sizeError},
        ArgumentsCase{"ZeroSize", {"--windowed", "0x600"}, false, {}, QRect(), sizeError},
        ArgumentsCase{"NegativeSize", {"--windowed", "-800x600"}, false, {}, QRect(), sizeError},
        ArgumentsCase{"HugeSize", {"--windowed", "800x6000000"}, false, {}, QRect(), sizeError},
        ArgumentsCase{"Stray", {"extra"}, false, {}, QRect(), "Unexpected argument 'extra'."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(CommandLine, UnknownOptionOrMissingValueIsRefusedWithItsName)
{
    // One option that is unknown, and one known option that is missing its value.
    for (const QStringList& arguments : {QStringList{"weighstation", "--bogus"}, QStringList{"weighstation", "--home"}}) {
        CommandLine commandLine;
        EXPECT_FALSE(commandLine.parse(arguments));
        // mid(2) drops the leading dashes, so the text must contain "bogus" or "home".
        EXPECT_TRUE(commandLine.errorText().contains(arguments.last().mid(2))) << commandLine.errorText().toStdString();
    }
}

TEST(CommandLine, HelpNamesEveryOption)
{
    CommandLine commandLine;
    // Asking for help counts as a successful parse, with helpRequested set.
    ASSERT_TRUE(commandLine.parse({"weighstation", "--help"}));
    EXPECT_TRUE(commandLine.helpRequested());
    for (const char* option : {"--home <DIR>", "--windowed <WxH>", "--help"})
        EXPECT_TRUE(commandLine.helpText().contains(QString::fromLatin1(option))) << option;
}
