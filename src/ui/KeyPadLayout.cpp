/*
 * Builds the list of keys with their rectangles once, from a table of five rows of key words and
 * widths in units, and scales those rectangles to pixels. Each row is centred on the widest, and
 * rows are stacked KeyHeight apart. A key's index is therefore its place in reading order.
 */
#include "ui/KeyPadLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ws::ui {

namespace {

constexpr int KeyWidth = 855;

struct RowKey {
    const char* word;
    int width = KeyWidth;
};

using Row = std::vector<RowKey>;

const std::vector<Row>& rows()
{
    static const std::vector<Row> layout = {
        {{"`"}, {"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"0"}, {"+"}},
        {{"Q", 1365}, {"W"}, {"E"}, {"R"}, {"T"}, {"Y"}, {"U"}, {"I"}, {"O"}, {"P"},
         {"CMD_DELETE", 1365}},
        {{"-"}, {"A"}, {"S"}, {"D"}, {"F"}, {"G"}, {"H"}, {"J"}, {"K"}, {"L"}, {":"}, {"'"}},
        {{"Z", 1365}, {"X"}, {"C"}, {"V"}, {"B"}, {"N"}, {"M"}, {","}, {"."}, {"?"}, {"CMD_CAPS", 1335}},
        {{"CMD_CANCEL", 1935}, {"CMD_ALT"}, {"CMD_SPACE", 4035}, {"("}, {")"}, {"@"},
         {"CMD_ENTER", 1935}},
    };
    return layout;
}

int rowWidth(const Row& row)
{
    int width = 0;
    for (const RowKey& key : row)
        width += key.width;
    return width;
}

int widestRow()
{
    int widest = 0;
    for (const Row& row : rows())
        widest = std::max(widest, rowWidth(row));
    return widest;
}

QList<KeyPadKey> buildKeys()
{
    QList<KeyPadKey> keys;
    const int widest = widestRow();
    int top = 0;
    for (const Row& row : rows()) {
        // For example, the bottom row is the widest at 11325 units and the top row is 10260, so
        // the top row starts at (11325 - 10260) / 2 = 532.
        int left = (widest - rowWidth(row)) / 2;
        for (const RowKey& key : row) {
            keys.append({QString::fromLatin1(key.word), QRect(left, top, key.width, KeyPadLayout::KeyHeight)});
            left += key.width;
        }
        top += KeyPadLayout::KeyHeight;
    }
    return keys;
}

int scaled(int units, double pixelsPerUnit)
{
    return static_cast<int>(std::lround(units * pixelsPerUnit));
}

} // namespace

const QList<KeyPadKey>& KeyPadLayout::keys()
{
    static const QList<KeyPadKey> all = buildKeys();
    return all;
}

QSize KeyPadLayout::size()
{
    // 11325 by 5 * 855 = 4275 units.
    return QSize(widestRow(), KeyHeight * static_cast<int>(rows().size()));
}

int KeyPadLayout::indexOf(const QString& word)
{
    const QList<KeyPadKey>& all = keys();
    const auto found = std::find_if(all.begin(), all.end(), [&](const KeyPadKey& key) { return key.word == word; });
    // A linear search over the keys that returns the first match.
    return found == all.end() ? -1 : static_cast<int>(found - all.begin());
}

QRect KeyPadLayout::keyRect(int index, double pixelsPerUnit)
{
    // The index must lie within keys().
    const QRect units = keys().at(index).units;
    const QPoint topLeft(scaled(units.left(), pixelsPerUnit), scaled(units.top(), pixelsPerUnit));
    const QPoint end(scaled(units.left() + units.width(), pixelsPerUnit),
                     scaled(units.top() + units.height(), pixelsPerUnit));
    // Both edges are rounded and the size is taken from them. At 0.0706 px per unit, a key at 532
    // with width 855 gets left 38 and end 98, and the next key, at 1387, also starts at 98.
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QSize KeyPadLayout::pixelSize(double pixelsPerUnit)
{
    return QSize(scaled(size().width(), pixelsPerUnit), scaled(size().height(), pixelsPerUnit));
}

} // namespace ws::ui
