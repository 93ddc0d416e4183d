#include "shell/commonModule.h"

#include <gtest/gtest.h>

using namespace ws::shell;

TEST(SqlQuote, TrimsQuotesAndAddsOneBlank)
{
    EXPECT_EQ(SQL_Quote(QStringLiteral("  7 "), QStringLiteral("NULL")), QStringLiteral("'7' "));
    EXPECT_EQ(SQL_Quote(QStringLiteral("O'Brien"), QStringLiteral("NULL")), QStringLiteral("'O''Brien' "));
}

TEST(SqlQuote, BlankOrNullGivesTheDefaultUnchanged)
{
    EXPECT_EQ(SQL_Quote(QStringLiteral("   "), QStringLiteral("NULL")), QStringLiteral("NULL"));
    EXPECT_EQ(SQL_Quote(QVariant(), QStringLiteral(" null ")), QStringLiteral(" null "));
    EXPECT_EQ(SQL_Quote(QVariant(), 0), QStringLiteral("0"));
}

TEST(ClearSelection, ResetsTheSelectionAndKeepsTheRest)
{
    Session s;
    s.Curr_TestGroup = "KF";
    s.Curr_BatchId = 12;
    s.Curr_Weight = "1.2345";
    s.Batch_AllWeighed = true;
    s.InstrumentID = "TI005";
    Clear_Selection(s);
    EXPECT_TRUE(s.Curr_TestGroup.isEmpty());
    EXPECT_TRUE(s.Curr_BatchId.isNull());
    EXPECT_TRUE(s.Curr_Weight.isNull());
    EXPECT_FALSE(s.Batch_AllWeighed);
    EXPECT_EQ(s.InstrumentID, "TI005");
}
