#pragma once

#include "labdb/ColumnTypes.h"
#include "tds/TokenWriter.h"

#include <QList>
#include <QVariant>

namespace ws::tds {

// One result column on the wire, of the type the database decided before any row: int,
// bigint, bit, real, float, datetime, varbinary(max) for bytes and nvarchar(max) for text (a
// text column holds values of any length).
class ColumnEncoder {
public:
    ColumnEncoder(QString name, labdb::ColumnType type);

    // The column's entry in the column metadata.
    void writeMetadata(TokenWriter& out) const;
    // One value of the column in a row.
    void writeValue(TokenWriter& out, const QVariant& value) const;

private:
    static QString textOf(const QVariant& value);
    static QDateTime dateOf(const QVariant& value);
    void writeLong(TokenWriter& out, const QByteArray& bytes) const;

    QString name;
    labdb::ColumnType type;
};

} // namespace ws::tds
