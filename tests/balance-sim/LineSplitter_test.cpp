/*
 * LineSplitter buffers bytes fed in chunks and returns complete lines without CR or LF, keeping a
 * partial line until its newline arrives. A line longer than the cap is thrown away up to its
 * newline, and takeOverflow reports that once.
 */
#include "LineSplitter.h"

#include <gtest/gtest.h>

using ws::balancesim::LineSplitter;

namespace {

TEST(LineSplitterTest, JoinsChunksAndDropsTheCarriageReturn)
{
    LineSplitter splitter(64);
    EXPECT_TRUE(splitter.feed("T").isEmpty());
    EXPECT_EQ(splitter.feed("I\r"), QList<QByteArray>());
    // The empty line between two newlines is kept as an empty entry.
    EXPECT_EQ(splitter.feed("\nload 5\n\nrest"), (QList<QByteArray> {"TI", "load 5", ""}));
    EXPECT_EQ(splitter.feed("\n"), QList<QByteArray> {"rest"});
    EXPECT_FALSE(splitter.takeOverflow());
}

TEST(LineSplitterTest, ThrowsAwayALineBeyondTheCapAndGoesOnAfterIt)
{
    LineSplitter splitter(4);
    EXPECT_TRUE(splitter.feed("abcdefgh").isEmpty());
    EXPECT_EQ(splitter.feed("ij\nok\n"), QList<QByteArray> {"ok"});
    EXPECT_TRUE(splitter.takeOverflow());
    EXPECT_FALSE(splitter.takeOverflow());
}

} // namespace
