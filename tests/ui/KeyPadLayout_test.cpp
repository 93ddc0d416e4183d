/*
 * Checks the keypad's layout table in layout units. It holds 53 keys in five rows of 855 units
 * height, in index order, and the keys in a row touch. Rows are centred on the widest, bottom row.
 * Scaling to pixels leaves no gaps and ends exactly at pixelSize.
 */
#include "ui/KeyPadLayout.h"

#include <gtest/gtest.h>

using ws::ui::KeyPadLayout;

TEST(KeyPadLayout, HoldsTheKeysRowByRowInIndexOrder)
{
    const QStringList rows[] = {
        {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "+"},
        {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "CMD_DELETE"},
        {"-", "A", "S", "D", "F", "G", "H", "J", "K", "L", ":", "'"},
        {"Z", "X", "C", "V", "B", "N", "M", ",", ".", "?", "CMD_CAPS"},
        {"CMD_CANCEL", "CMD_ALT", "CMD_SPACE", "(", ")", "@", "CMD_ENTER"},
    };
    const auto& keys = KeyPadLayout::keys();
    // 12 + 11 + 12 + 11 + 7 keys across the five rows.
    ASSERT_EQ(keys.size(), 53);
    int index = 0;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < rows[row].size(); ++i, ++index) {
            const auto& key = keys.at(index);
            EXPECT_EQ(key.word, rows[row].at(i)) << index;
            // Row r starts at r × 855, so the rows stack without gaps.
            EXPECT_EQ(key.units.top(), row * 855) << index;
            if (i > 0) {
                // Each key begins where the one before it in the row ends.
                EXPECT_EQ(key.units.left(), keys.at(index - 1).units.left() + keys.at(index - 1).units.width());
            }
        }
    }
}

TEST(KeyPadLayout, KeysHaveTheirWidths)
{
    const std::pair<const char*, int> wide[] = {{"Q", 1365},          {"CMD_DELETE", 1365}, {"Z", 1365},
                                                {"CMD_CAPS", 1335},   {"CMD_CANCEL", 1935}, {"CMD_SPACE", 4035},
                                                {"CMD_ENTER", 1935},  {"CMD_ALT", 855},     {"`", 855},
                                                {"@", 855}};
    for (const auto& [word, width] : wide) {
        const int index = KeyPadLayout::indexOf(QString::fromLatin1(word));
        ASSERT_GE(index, 0) << word;
        EXPECT_EQ(KeyPadLayout::keys().at(index).units.width(), width) << word;
        EXPECT_EQ(KeyPadLayout::keys().at(index).units.height(), 855) << word;
    }
    // CMD_ENTER is the last key; a word not on the pad gives -1.
    EXPECT_EQ(KeyPadLayout::indexOf(QStringLiteral("CMD_ENTER")), 52);
    EXPECT_EQ(KeyPadLayout::indexOf(QStringLiteral("CMD_NONE")), -1);
}

TEST(KeyPadLayout, RowsAreCentredOnTheWidestAndFitTheKeypad)
{
    // 11325 units wide by 4275 high.
    EXPECT_EQ(KeyPadLayout::size(), QSize(11325, 5 * 855));
    const QRect all(QPoint(0, 0), KeyPadLayout::size());
    for (const auto& key : KeyPadLayout::keys())
        EXPECT_TRUE(all.contains(key.units)) << key.word.toStdString();
    // Index 46 is CMD_CANCEL, the first key after 12 + 11 + 12 + 11 keys.
    EXPECT_EQ(KeyPadLayout::keys().at(46).units.left(), 0);                  // bottom row is the widest
    // The first row is 12 × 855 = 10260 wide, so it starts at (11325 − 10260) / 2 = 532.
    EXPECT_EQ(KeyPadLayout::keys().at(0).units.left(), (11325 - 12 * 855) / 2); // first row centred
}

TEST(KeyPadLayout, ScaledKeysShareTheirEdges)
{
    // Uneven scales make each edge round separately; a key must still start one pixel past its
    // neighbour's right (QRect right is left + width − 1).
    for (double scale : {0.0667, 0.1, 0.0531}) {
        for (int i = 1; i < KeyPadLayout::keys().size(); ++i) {
            if (KeyPadLayout::keys().at(i).units.top() != KeyPadLayout::keys().at(i - 1).units.top())
                continue;
            EXPECT_EQ(KeyPadLayout::keyRect(i, scale).left(), KeyPadLayout::keyRect(i - 1, scale).right() + 1);
        }
        // CMD_ENTER ends the bottom row, so its right and bottom edges must meet the full pixel
        // size.
        EXPECT_EQ(KeyPadLayout::keyRect(52, scale).right() + 1, KeyPadLayout::pixelSize(scale).width());
        EXPECT_EQ(KeyPadLayout::keyRect(52, scale).bottom() + 1, KeyPadLayout::pixelSize(scale).height());
    }
}
