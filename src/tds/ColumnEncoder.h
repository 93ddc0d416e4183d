#pragma once

#include "tds/TokenWriter.h"

#include <QList>
#include <QVariant>

namespace ws::tds {

// One result column on the wire. Its type is chosen from the values it holds (the embedded
// database types values, not columns): whole numbers as int or bigint, true/false as bit,
// other numbers as float (as real when the table declares the column so), date-times as datetime, bytes as varbinary(max), everything else as
// nvarchar (nvarchar(max) when a value is longer than 4000 characters).
class ColumnEncoder {
public:
    ColumnEncoder(QString name, QString declaredType);

    // A value the column holds, seen before anything of the column is written.
    void survey(const QVariant& value);
    // The column's entry in the column metadata.
    void writeMetadata(TokenWriter& out) const;
    // One value of the column in a row.
    void writeValue(TokenWriter& out, const QVariant& value) const;

private:
    enum Kind { Unknown, Bit, Int, BigInt, Real, Float, DateTime, Text, LongText, Binary };
    static Kind kindOf(const QVariant& value);
    static Kind wider(Kind a, Kind b);
    static QString textOf(const QVariant& value);
    void writeLong(TokenWriter& out, const QByteArray& bytes) const;
    // The type the surveyed values give the column.
    Kind chosen() const;

    QString name;
    QString declaredType;
    Kind surveyed = Unknown;
};

} // namespace ws::tds
