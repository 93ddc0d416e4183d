#pragma once

#include "db/Connection.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace ws::db {

// The result set handed back by Get_Recordset: rows read forward by column name
// (case-insensitive). It keeps its connection until it is closed or destroyed. A result set
// that was never opened reports end-of-data and yields no rows.
class Recordset {
public:
    Recordset() = default;
    Recordset(std::unique_ptr<Connection> connection, std::unique_ptr<Cursor> cursor);
    Recordset(Recordset&&) noexcept = default;
    Recordset& operator=(Recordset&&) noexcept = default;

    bool isOpen() const { return cursor != nullptr; }
    // The entries with a number other than 0 that the command left (errors and warnings shown
    // with the result); 0 once closed.
    int errorCount() const;
    bool eof() const { return atEnd; }
    void moveNext();
    void close();

    QStringList columns() const { return names; }
    bool hasField(const QString& name) const { return indexOf(name) >= 0; }
    // The column's value in the current row; null at end-of-data or for an unknown column.
    QVariant field(const QString& name) const;
    // The column's value as text; a null value reads as "".
    QString text(const QString& name) const;
    // The column's value as a date and time: a date value, or a text such as
    // "2026-12-01 08:00:00.000"; invalid when null or not a date.
    QDateTime date(const QString& name) const;

private:
    int indexOf(const QString& name) const;

    std::unique_ptr<Connection> connection;
    std::unique_ptr<Cursor> cursor;
    QStringList names;
    bool atEnd = true;
};

} // namespace ws::db
