/*
 * Builds the balance's reply lines. readingLine joins a prefix, the formatted value and the unit
 * with blanks and ends them with CR LF. weightLine and tareLine only choose the prefix, and
 * errorLine maps each ErrorReply to fixed text.
 */
#include "ReplyFormat.h"

#include <cmath>

namespace ws::balancesim {

namespace {

const QByteArray terminator = QByteArrayLiteral("\r\n");

QByteArray readingLine(const QByteArray& prefix, double value, int decimals, const QByteArray& unit)
{
    // For example, "S S", 100, 2 decimals and "g" give "S S" + " " + "    100.00" + " " + "g" + CR
    // LF.
    return prefix + ' ' + ReplyFormat::valueField(value, decimals) + ' ' + unit + terminator;
}

} // namespace

QByteArray ReplyFormat::weightLine(bool stable, double value, int decimals, const QByteArray& unit)
{
    return readingLine(stable ? QByteArrayLiteral("S S") : QByteArrayLiteral("S D"), value, decimals, unit);
}

QByteArray ReplyFormat::tareLine(double tare, int decimals, const QByteArray& unit)
{
    return readingLine(QByteArrayLiteral("TA A"), tare, decimals, unit);
}

QByteArray ReplyFormat::errorLine(ErrorReply reply)
{
    switch (reply) {
    case ErrorReply::Off:
        return {};
    case ErrorReply::Syntax:
        return QByteArrayLiteral("ES") + terminator;
    case ErrorReply::Internal:
        return QByteArrayLiteral("S I") + terminator;
    case ErrorReply::Overload:
        return QByteArrayLiteral("S +") + terminator;
    case ErrorReply::Underload:
        return QByteArrayLiteral("S -") + terminator;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QByteArray ReplyFormat::valueField(double value, int decimals)
{
    // With 2 decimals the scale is 100, so -0.004 becomes round(-0.4) / 100 = -0.0; that compares
    // equal to 0.0 and is replaced by positive zero.
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0)
        rounded = 0.0; // a display never shows "-0.00"
    // rightJustified does not truncate by default, so "12345678.123" (12 characters) stays wider
    // than the field.
    return QByteArray::number(rounded, 'f', decimals).rightJustified(fieldWidth, ' ');
}

} // namespace ws::balancesim
