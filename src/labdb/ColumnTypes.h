#pragma once

#include <QList>
#include <QString>

struct sqlite3_stmt;

namespace ws::labdb {

// The server's type of a result column. Unknown only while a statement is read: a column
// whose type its table declares.
enum class ColumnType { Unknown, Bit, Int, BigInt, Real, Float, DateTime, Text, Binary };

// The types a statement's select list gives its items, as the server types expressions. The
// items a * stands for are left to their tables; items before the first * count from the
// first column, items after the last one from the last column.
struct ColumnHints {
    QList<ColumnType> items;
    int firstStar = -1;
    int lastStar = -1;

    ColumnType at(int column, int columnCount) const;
};

// Decides a result's column types before its first row is read: from the tables' declared
// types, then from the statement's own typing of its expressions, then from the names of the
// procedures' answer columns. The values never decide, so a column keeps its type whatever
// (or however few) rows come.
class ColumnTypes {
public:
    static QList<ColumnType> of(sqlite3_stmt* statement, const ColumnHints* hints = nullptr);
    // A column's type from the type its table declares.
    static ColumnType declared(const QString& declaredType);
    // The type of an answer column a procedure fills itself (ERROR, MESSAGE and the like).
    static ColumnType answerColumn(const QString& name);
    // The type that an expression over operands of both types takes (the higher precedence).
    static ColumnType wider(ColumnType a, ColumnType b);
};

} // namespace ws::labdb
