#pragma once

#include "labdb/ColumnTypes.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace ws::labdb {

// The rows one statement answers, complete: columns by name and rows of values (null = a null
// QVariant). A statement that answers no row set has no columns.
struct ResultTable {
    QStringList columns;
    QList<QVariantList> rows;
    // The columns' types, decided before the rows were read; a column without one (a procedure's
    // own answer) is typed by its name.
    QList<ColumnType> types;
    // The rows an insert, update or delete changed; -1 for anything else.
    qint64 rowsChanged = -1;
    // The rows that went to a RowSink as they were read, instead of into rows.
    qint64 streamedRows = 0;

    // The one-row answer of a procedure that changes data: ERROR (0 = done) and MESSAGE, with
    // further columns of that row.
    static ResultTable message(int error, const QString& message, const QStringList& moreColumns = {},
                               const QVariantList& moreValues = {});

    int columnIndex(const QString& name) const;
    ColumnType type(int column) const;
    // Value of a column in a row, found by name regardless of case; null when absent.
    QVariant value(int row, const QString& column) const;
};

} // namespace ws::labdb
