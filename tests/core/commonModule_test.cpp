/*
 * Checks of SQL_Quote and Clear_Selection from commonModule, using plain values and a local
 * Session.
 */
#include "core/commonModule.h"

#include <gtest/gtest.h>

using namespace ws::core;

TEST(SqlQuote, TrimsQuotesAndAddsOneBlank)
{
    // The result wraps the trimmed text in apostrophes and adds one trailing blank, so "  7 "
    // gives "'7' ".
    EXPECT_EQ(SQL_Quote(QStringLiteral("  7 "), QStringLiteral("NULL")), QStringLiteral("'7' "));
    EXPECT_EQ(SQL_Quote(QStringLiteral("O'Brien"), QStringLiteral("NULL")), QStringLiteral("'O''Brien' "));
}

TEST(SqlQuote, BlankOrNullGivesTheDefaultUnchanged)
{
    EXPECT_EQ(SQL_Quote(QStringLiteral("   "), QStringLiteral("NULL")), QStringLiteral("NULL"));
    // The default comes back as given, neither trimmed nor quoted, and a numeric default comes
    // back as its text.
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
    // Clear_Selection resets the current selection fields but keeps the instrument id.
    Clear_Selection(s);
    EXPECT_TRUE(s.Curr_TestGroup.isEmpty());
    EXPECT_TRUE(s.Curr_BatchId.isNull());
    EXPECT_TRUE(s.Curr_Weight.isNull());
    EXPECT_FALSE(s.Batch_AllWeighed);
    EXPECT_EQ(s.InstrumentID, "TI005");
}

TEST(ClearSelection, EmptiesEveryTextOfTheSelection)
{
    Session s;
    s.Curr_BatchName = "KF-0412";
    s.Curr_BatchPos = "3";
    s.Sel_SampleId = "1002";
    s.Curr_SampleType = "SAMPLE";
    s.Curr_SampleId = "1001";
    s.Curr_Instrument = "TI002";
    s.TBN_Instrument = "TI003";
    s.Curr_PosIndex = 4;
    Clear_Selection(s);
    // The QVariant selection texts become empty strings rather than null, and Curr_PosIndex is
    // left unchanged.
    for (const QVariant& text : {s.Curr_BatchName, s.Curr_BatchPos}) {
        EXPECT_FALSE(text.isNull());
        EXPECT_EQ(text.toString(), QString());
    }
    for (const QString& text : {s.Sel_SampleId, s.Curr_SampleType, s.Curr_SampleId, s.Curr_Instrument,
                                s.TBN_Instrument})
        EXPECT_EQ(text, QString());
    EXPECT_EQ(s.Curr_PosIndex, 4);
}
