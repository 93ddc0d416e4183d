#include "tds/ColumnEncoder.h"

#include <QDateTime>

#include <cmath>
#include <limits>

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
constexpr quint64 NullLong = ~quint64(0);
constexpr int ShortTextLimit = 4000;

// Latin1_General, case-insensitive, accent-sensitive: what the laboratory's server uses.
void writeCollation(TokenWriter& out)
{
    for (quint8 byte : {0x09, 0x04, 0xD0, 0x00, 0x34})
        out.u8(byte);
}

} // namespace

ColumnEncoder::ColumnEncoder(QString name, QString declaredType)
    : name(std::move(name))
    , declaredType(std::move(declaredType))
{
}

void ColumnEncoder::survey(const QVariant& value)
{
    if (value.isNull())
        return;
    surveyed = wider(surveyed, kindOf(value));
    if (surveyed == Text && textOf(value).size() > ShortTextLimit)
        surveyed = LongText;
}

ColumnEncoder::Kind ColumnEncoder::chosen() const
{
    if (surveyed == Unknown)
        return Text;
    if (surveyed == Float && declaredType.compare(QLatin1String("REAL"), Qt::CaseInsensitive) == 0)
        return Real;
    return surveyed;
}

ColumnEncoder::Kind ColumnEncoder::kindOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Bit;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
        const qlonglong number = value.toLongLong();
        return number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max() ? Int
                                                                                                             : BigInt;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return DateTime;
    case QMetaType::QByteArray:
        return Binary;
    default:
        return Text;
    }
}

ColumnEncoder::Kind ColumnEncoder::wider(Kind a, Kind b)
{
    if (a == Unknown || a == b)
        return b;
    const auto numeric = [](Kind k) { return k == Int || k == BigInt || k == Float; };
    if (numeric(a) && numeric(b))
        return std::max(a, b);
    if (a == LongText || b == LongText)
        return LongText;
    return Text;
}

QString ColumnEncoder::textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

void ColumnEncoder::writeMetadata(TokenWriter& out) const
{
    out.u32(0);      // user type
    out.u16(0x0001); // nullable
    const Kind kind = chosen();
    switch (kind) {
    case Bit:
        out.u8(BitN);
        out.u8(1);
        break;
    case Int:
    case BigInt:
        out.u8(IntN);
        out.u8(kind == Int ? 4 : 8);
        break;
    case Real:
    case Float:
        out.u8(FloatN);
        out.u8(kind == Real ? 4 : 8);
        break;
    case DateTime:
        out.u8(DateTimeN);
        out.u8(8);
        break;
    case Binary:
        out.u8(BigVarBinary);
        out.u16(MaxLength);
        break;
    default:
        out.u8(NVarChar);
        out.u16(kind == LongText ? MaxLength : quint16(ShortTextLimit * 2));
        writeCollation(out);
        break;
    }
    out.byteLengthText(name);
}

void ColumnEncoder::writeValue(TokenWriter& out, const QVariant& value) const
{
    const bool isNull = value.isNull();
    const Kind kind = chosen();
    switch (kind) {
    case Bit:
        out.u8(isNull ? 0 : 1);
        if (!isNull)
            out.u8(value.toBool() ? 1 : 0);
        return;
    case Int:
    case BigInt:
        out.u8(isNull ? 0 : kind == Int ? 4 : 8);
        if (isNull)
            return;
        if (kind == Int)
            out.i32(qint32(value.toLongLong()));
        else
            out.u64(quint64(value.toLongLong()));
        return;
    case Real:
        out.u8(isNull ? 0 : 4);
        if (!isNull)
            out.f32(value.toFloat());
        return;
    case Float:
        out.u8(isNull ? 0 : 8);
        if (!isNull)
            out.f64(value.toDouble());
        return;
    case DateTime: {
        out.u8(isNull ? 0 : 8);
        if (isNull)
            return;
        const QDateTime when = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        // Days since 1900-01-01 and three-hundredths of a second since midnight, of the wall clock.
        qint64 days = QDate(1900, 1, 1).daysTo(when.date());
        qint64 ticks = std::llround(when.time().msecsSinceStartOfDay() * 0.3);
        if (ticks >= 300LL * 86400) {
            ++days;
            ticks = 0;
        }
        out.i32(qint32(days));
        out.u32(quint32(ticks));
        return;
    }
    case Binary:
        if (isNull)
            out.u64(NullLong);
        else
            writeLong(out, value.toByteArray());
        return;
    case LongText:
        if (isNull) {
            out.u64(NullLong);
        } else {
            TokenWriter text;
            text.utf16(textOf(value));
            writeLong(out, text.bytes());
        }
        return;
    default:
        if (isNull) {
            out.u16(0xFFFF);
        } else {
            const QString text = textOf(value);
            out.u16(quint16(text.size() * 2));
            out.utf16(text);
        }
        return;
    }
}

// A (max) value: its whole length, then chunks each after its length, then a zero length.
void ColumnEncoder::writeLong(TokenWriter& out, const QByteArray& bytes) const
{
    out.u64(quint64(bytes.size()));
    if (!bytes.isEmpty()) {
        out.u32(quint32(bytes.size()));
        out.raw(bytes);
    }
    out.u32(0);
}

} // namespace ws::tds
