/*
 * Encodes one result column for the TDS wire: its entry in the column metadata, and each row's
 * value in the matching nullable form. Both methods switch on the same `type`, so metadata and
 * values always agree. A null is written as a zero length byte, or as an all-ones 64-bit length
 * for (max) types.
 */
#include "tds/ColumnEncoder.h"

#include "labdb/SqliteDb.h"

#include <QDateTime>

#include <cmath>

namespace ws::tds {

namespace {

enum TypeCode : quint8 {
    IntN = 0x26,
    BitN = 0x68,
    FloatN = 0x6D,
    DateTimeN = 0x6F,
    BigVarBinary = 0xA5,
    NVarChar = 0xE7,
};

constexpr quint16 MaxLength = 0xFFFF;     // (max): the value comes in chunks
// The all-ones length that marks a null (max) value.
constexpr quint64 NullLong = ~quint64(0);

// Latin1_General, case-insensitive, accent-sensitive: what the laboratory's server uses.
void writeCollation(TokenWriter& out)
{
    for (quint8 byte : {0x09, 0x04, 0xD0, 0x00, 0x34})
        out.u8(byte);
}

} // namespace

ColumnEncoder::ColumnEncoder(QString name, labdb::ColumnType type)
    : name(std::move(name))
    , type(type)
{
}

QString ColumnEncoder::textOf(const QVariant& value)
{
    // Dates become text with milliseconds. Doubles use the shortest form that reads back as the
    // same value, so 0.1 gives "0.1".
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

QDateTime ColumnEncoder::dateOf(const QVariant& value)
{
    // A plain date is taken at the start of its day; any other value goes through
    // `SqliteDb::dateFrom`. An invalid result is written as null.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return labdb::SqliteDb::dateFrom(value);
}

void ColumnEncoder::writeMetadata(TokenWriter& out) const
{
    out.u32(0);      // user type
    out.u16(0x0001); // nullable
    // Text and any other type fall to `default`, written as nvarchar(max) with the collation.
    switch (type) {
    case labdb::ColumnType::Bit:
        out.u8(BitN);
        out.u8(1);
        break;
    case labdb::ColumnType::Int:
    case labdb::ColumnType::BigInt:
        out.u8(IntN);
        out.u8(type == labdb::ColumnType::Int ? 4 : 8);
        break;
    case labdb::ColumnType::Real:
    case labdb::ColumnType::Float:
        out.u8(FloatN);
        out.u8(type == labdb::ColumnType::Real ? 4 : 8);
        break;
    case labdb::ColumnType::DateTime:
        out.u8(DateTimeN);
        out.u8(8);
        break;
    case labdb::ColumnType::Binary:
        out.u8(BigVarBinary);
        out.u16(MaxLength);
        break;
    default:
        out.u8(NVarChar);
        out.u16(MaxLength);
        writeCollation(out);
        break;
    }
    out.byteLengthText(name);
}

void ColumnEncoder::writeValue(TokenWriter& out, const QVariant& value) const
{
    const bool isNull = value.isNull();
    switch (type) {
    case labdb::ColumnType::Bit:
        out.u8(isNull ? 0 : 1);
        if (!isNull)
            out.u8(value.toBool() ? 1 : 0);
        return;
    case labdb::ColumnType::Int:
    case labdb::ColumnType::BigInt:
        // The length byte is 0 for null, otherwise 4 or 8 bytes follow.
        out.u8(isNull ? 0 : type == labdb::ColumnType::Int ? 4 : 8);
        if (isNull)
            return;
        if (type == labdb::ColumnType::Int)
            out.i32(qint32(value.toLongLong()));
        else
            out.u64(quint64(value.toLongLong()));
        return;
    case labdb::ColumnType::Real:
        out.u8(isNull ? 0 : 4);
        if (!isNull)
            out.f32(value.toFloat());
        return;
    case labdb::ColumnType::Float:
        out.u8(isNull ? 0 : 8);
        if (!isNull)
            out.f64(value.toDouble());
        return;
    case labdb::ColumnType::DateTime: {
        const QDateTime when = isNull ? QDateTime() : dateOf(value);
        out.u8(when.isValid() ? 8 : 0);
        if (!when.isValid())
            return;
        // Days since 1900-01-01 and three-hundredths of a second since midnight, of the wall clock.
        qint64 days = QDate(1900, 1, 1).daysTo(when.date());
        // Milliseconds times 0.3, rounded. For example, 12:00:00.010 is 43200010 ms, which gives
        // 12960003 ticks.
        qint64 ticks = std::llround(when.time().msecsSinceStartOfDay() * 0.3);
        // Rounding can reach a whole day: 23:59:59.999 gives 25920000 ticks, which is carried into
        // the next day at tick 0.
        if (ticks >= 300LL * 86400) {
            ++days;
            ticks = 0;
        }
        out.i32(qint32(days));
        out.u32(quint32(ticks));
        return;
    }
    case labdb::ColumnType::Binary:
        if (isNull)
            out.u64(NullLong);
        else
            writeLong(out, value.toByteArray());
        return;
    default:
        if (isNull) {
            out.u64(NullLong);
        } else {
            TokenWriter text;
            // The text goes out as UTF-16 bytes, first gathered in a separate writer so that their
            // length is known.
            text.utf16(textOf(value));
            writeLong(out, text.bytes());
        }
        return;
    }
}

// A (max) value: its whole length, then chunks each after its length, then a zero length.
void ColumnEncoder::writeLong(TokenWriter& out, const QByteArray& bytes) const
{
    // For example, 6 bytes are written as total 6, one chunk of length 6, the bytes, then 0. An
    // empty value is written as total 0 followed straight by the terminating 0.
    out.u64(quint64(bytes.size()));
    if (!bytes.isEmpty()) {
        out.u32(quint32(bytes.size()));
        out.raw(bytes);
    }
    out.u32(0);
}

} // namespace ws::tds
