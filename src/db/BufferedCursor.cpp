/*
 * Hands out rows already held in memory, one per fetch, starting before the first row with current
 * at -1.
 */
#include "db/BufferedCursor.h"

namespace ws::db {

BufferedCursor::BufferedCursor(QStringList columns, QList<QVariantList> rows)
    : names(std::move(columns))
    , data(std::move(rows))
{
}

QStringList BufferedCursor::columns() const
{
    return names;
}

bool BufferedCursor::fetch()
{
    // current stops at the row count, so every fetch after the end keeps returning false.
    if (current < data.size())
        ++current;
    return current < data.size();
}

QVariant BufferedCursor::value(int column) const
{
    // Before the first fetch or after the last, every column reads as null; a column index out of
    // range also gives null.
    if (current < 0 || current >= data.size())
        return {};
    return data.at(current).value(column);
}

} // namespace ws::db
