/*
 * Tests the static reply-grammar functions of `ScaleObj` with tables of prefixes and lines. The
 * functions classify a three-character reply prefix, cut a prefix from a line and extract the
 * weight text between prefix and unit. Each row lists the input and the expected result of each
 * function.
 */
#include "balance/ScaleObj.h"

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

// One row per prefix, giving whether it is a scale reply, whether it carries a weight, and whether
// that weight is stable.
struct PrefixCase {
    QString prefix;
    bool scale;
    bool weight;
    bool stable;
};

// Upper-case "S" with blanks is a stable weight, while "S D", "SD" and the two-character "SD" are
// dynamic. "TA" is a reply without a weight. Lower case, tabs, CR/LF, digits, empty and null
// strings are no reply.
TEST(ReplyGrammar, ClassifiesPrefixes)
{
    const PrefixCase cases[] = {
        {QStringLiteral("S S"), true, true, true},
        {QStringLiteral("S  "), true, true, true},
        {QStringLiteral(" S "), true, true, true},
        {QStringLiteral("S D"), true, true, false},
        {QStringLiteral("SD "), true, true, false},
        {QStringLiteral("SD"), true, true, false},
        {QStringLiteral("TA "), true, false, false},
        {QStringLiteral("TA"), true, false, false},
        {QStringLiteral("s s"), false, false, false},
        {QStringLiteral("S\tS"), false, false, false},
        {QStringLiteral("S\r\n"), false, false, false},
        {QStringLiteral("ES\r"), false, false, false},
        {QStringLiteral("123"), false, false, false},
        {QStringLiteral(" 12"), false, false, false},
        {QStringLiteral("\r\n"), false, false, false},
        {QStringLiteral(""), false, false, false},
        {QString(), false, false, false},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        // Each prefix goes through all three functions, so one row fixes their agreement; for
        // example, no prefix is stable without also being a weight.
        EXPECT_EQ(ScaleObj::Valid_Scale_Response(c.prefix), c.scale);
        EXPECT_EQ(ScaleObj::Valid_Weight_Response(c.prefix), c.weight);
        EXPECT_EQ(ScaleObj::StableWeight(c.prefix), c.stable);
    }
}

// `Return_Response` takes at most the first three characters. Shorter lines are returned whole,
// except that a single "S" gives an empty string. The result is never null, even for a null line.
TEST(ReplyGrammar, ReturnResponseTakesThreeCharacters)
{
    const std::pair<QString, QString> cases[] = {
        {QString(), QStringLiteral("")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("S"), QStringLiteral("")},
        {QStringLiteral("\r\n"), QStringLiteral("\r\n")},
        {QStringLiteral("TA"), QStringLiteral("TA")},
        {QStringLiteral("S S     12.3456 g\r\n"), QStringLiteral("S S")},
        {QStringLiteral("S  12 g\r\n"), QStringLiteral("S  ")},
    };
    for (const auto& [line, prefix] : cases) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(ScaleObj::Return_Response(line), prefix);
        EXPECT_FALSE(ScaleObj::Return_Response(line).isNull());
    }
}

// `Parse_Weight` returns the text after the prefix and before " g". For "S S     12.3456 g\r\n"
// with "S S", the text starts at index 3 and runs up to the blank before "g", giving "
// 12.3456". Any other unit, a " g" at or before the start, or a null argument gives an empty
// string.
TEST(ReplyGrammar, ParseWeightCutsBetweenPrefixAndUnit)
{
    struct Case {
        QString response;
        QString command;
        QString text;
    };
    const Case cases[] = {
        {QStringLiteral("S S     12.3456 g\r\n"), QStringLiteral("S S"), QStringLiteral("     12.3456")},
        {QStringLiteral("S D    -0.0021 g\r\n"), QStringLiteral("S D"), QStringLiteral("    -0.0021")},
        {QStringLiteral("S  ") + QStringLiteral("    5.5 g\r\n"), QStringLiteral("S  "), QStringLiteral("    5.5")},
        // No " g": grams are the only unit.
        {QStringLiteral("S S     12.3456 kg\r\n"), QStringLiteral("S S"), QStringLiteral("")},
        {QStringLiteral("S S     12.3456 G\r\n"), QStringLiteral("S S"), QStringLiteral("")},
        {QStringLiteral("S S     12.3456 lb\r\n"), QStringLiteral("S S"), QStringLiteral("")},
        // The unit mark at or before the start position.
        {QStringLiteral("S g1.0 g\r\n"), QStringLiteral("S g"), QStringLiteral("")},
        {QStringLiteral("S S g\r\n"), QStringLiteral("S S"), QStringLiteral("")},
        // A blank command starts at the first character.
        {QStringLiteral("12.5 g"), QStringLiteral("   "), QStringLiteral("12.5")},
        {QStringLiteral("12.5 g"), QStringLiteral(""), QStringLiteral("12.5")},
        // Null or blank arguments.
        {QString(), QStringLiteral("S S"), QStringLiteral("")},
        {QStringLiteral("S S 1 g"), QString(), QStringLiteral("")},
        {QStringLiteral("     "), QStringLiteral("S S"), QStringLiteral("")},
    };
    // The trace shows both the response and the command, since the same response can parse
    // differently under another command.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.response.toStdString() + " / " + c.command.toStdString());
        EXPECT_EQ(ScaleObj::Parse_Weight(c.response, c.command), c.text);
    }
}

} // namespace
} // namespace ws::balance
