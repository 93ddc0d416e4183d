/*
 * Parameterised checks that trimBlanks, SQL_Quote and Show_Alert treat only spaces as trimmable,
 * with one table of texts serving all three. Tabs and line breaks survive both trimming and
 * quoting. A text of nothing but spaces trims to empty, quotes to the default, and shows no alert.
 */
#include "core/SqlText.h"
#include "core/commonModule.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace ws::core;

namespace {

// A text, what trimming its blanks leaves, and what SQL_Quote makes of it (default "null").
struct TrimCase {
    const char* name;
    QString value;
    QString trimmed;
    QString quoted;
};

void PrintTo(const TrimCase& c, std::ostream* os)
{
    *os << c.name;
}

// Quoted results gain one trailing blank and have each apostrophe doubled. "null" appears only
// where trimming leaves nothing.
const TrimCase trimCases[] = {
    {"blanks at both ends", "  KF  ", "KF", "'KF' "},
    {"blanks inside stay", " TAN Auto ", "TAN Auto", "'TAN Auto' "},
    {"tab at the start", "\tKF", "\tKF", "'\tKF' "},
    {"line break at the end", "KF\r\n", "KF\r\n", "'KF\r\n' "},
    {"blanks outside a tab", "  \tKF \n ", "\tKF \n", "'\tKF \n' "},
    {"quote with a line feed", "O'Brien\n", "O'Brien\n", "'O''Brien\n' "},
    {"only a tab", "\t", "\t", "'\t' "},
    {"only blanks", "    ", "", "null"},
    {"empty", "", "", "null"},
};

class Trimming : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trimming, RemovesBlanksOnly)
{
    EXPECT_EQ(trimBlanks(GetParam().value), GetParam().trimmed);
}

TEST_P(Trimming, SqlQuoteKeepsTabsAndLineBreaks)
{
    EXPECT_EQ(SQL_Quote(GetParam().value, QStringLiteral("null")), GetParam().quoted);
}

TEST_P(Trimming, ShowAlertSkipsOnlyBlankMessages)
{
    ws::support::ScriptedDialogs dialogs;
    Show_Alert(dialogs, GetParam().value);
    // An alert is expected, carrying the untrimmed text, only when the trimmed text is not empty.
    const QStringList shown = GetParam().trimmed.isEmpty() ? QStringList() : QStringList{GetParam().value};
    EXPECT_EQ(dialogs.alerts, shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, Trimming, ::testing::ValuesIn(trimCases));

} // namespace
