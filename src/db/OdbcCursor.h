#pragma once

#include "db/Cursor.h"
#include "db/OdbcHandle.h"

#include <QList>

namespace ws::db {

// Forward-only rows of one ODBC statement. Each fetch reads the whole row, so values can be
// asked for in any order and more than once. Whole numbers come back as qlonglong, bit as bool,
// floating numbers as double, dates and times as QDate/QTime/QDateTime, binary as QByteArray,
// everything else (decimals included) as text; NULL is a null QVariant.
class OdbcCursor : public Cursor {
public:
    // A statement without result columns gives a cursor with no columns and no rows.
    explicit OdbcCursor(std::shared_ptr<OdbcHandle> statement);

    QStringList columns() const override { return names; }
    bool fetch() override;
    QVariant value(int column) const override { return row.value(column); }

private:
    void describeColumns();
    QVariant read(SQLUSMALLINT column) const;
    QVariant readFixed(SQLUSMALLINT column, SQLSMALLINT sqlType) const;
    QVariant readLong(SQLUSMALLINT column, SQLSMALLINT cType) const;

    std::shared_ptr<OdbcHandle> statement;
    QStringList names;
    QList<SQLSMALLINT> types;
    QVariantList row;
};

} // namespace ws::db
