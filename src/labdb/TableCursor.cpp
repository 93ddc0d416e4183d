/*
 * Hands out a ResultTable's rows one at a time; current starts before the first row.
 */
#include "labdb/TableCursor.h"

namespace ws::labdb {

TableCursor::TableCursor(ResultTable table)
    : table(std::move(table))
{
}

QStringList TableCursor::columns() const
{
    return table.columns;
}

bool TableCursor::fetch()
{
    // current stops one past the last row, so further fetches keep answering false.
    if (current < table.rows.size())
        ++current;
    return current < table.rows.size();
}

QVariant TableCursor::value(int column) const
{
    if (current < 0 || current >= table.rows.size())
        return {};
    return table.rows.at(current).value(column);
}

} // namespace ws::labdb
