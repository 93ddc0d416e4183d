/*
 * Builds the one-row answers of procedures that change data, and finds a ResultTable's columns,
 * types and values by name.
 */
#include "labdb/ResultTable.h"

namespace ws::labdb {

// When moreValues is shorter than moreColumns, the missing values are null through value(i);
// values beyond the column count are dropped.
ResultTable ResultTable::message(int error, const QString& message, const QStringList& moreColumns,
                                 const QVariantList& moreValues)
{
    ResultTable table;
    table.columns = QStringList{QStringLiteral("ERROR"), QStringLiteral("MESSAGE")} + moreColumns;
    QVariantList row{error, message};
    for (int i = 0; i < moreColumns.size(); ++i)
        row.append(moreValues.value(i));
    table.rows.append(row);
    return table;
}

// Returns the first column whose name matches regardless of case, or -1.
int ResultTable::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A column past the recorded types is typed by its name through ColumnTypes::answerColumn.
ColumnType ResultTable::type(int column) const
{
    if (column < types.size())
        return types.at(column);
    return ColumnTypes::answerColumn(columns.value(column));
}

// An unknown column or a row out of range gives null, and so does a row shorter than the column
// index.
QVariant ResultTable::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows.at(row).value(c);
}

} // namespace ws::labdb
