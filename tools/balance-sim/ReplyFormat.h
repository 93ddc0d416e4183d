#pragma once

#include <QByteArray>

namespace ws::balancesim {

// The error replies the balance can send instead of a reading.
enum class ErrorReply { Off, Syntax, Internal, Overload, Underload };

// The balance's reply lines, byte for byte, each ending in CR LF.
class ReplyFormat {
public:
    // "S S" (stable) or "S D" (dynamic), a blank, the value right-aligned in 10 characters, a blank
    // and the unit: "S S     100.00 g".
    static QByteArray weightLine(bool stable, double value, int decimals, const QByteArray& unit);
    // The answer to a tare command: "TA A" and the tare value in the weight layout.
    static QByteArray tareLine(double tare, int decimals, const QByteArray& unit);
    // "ES", "S I", "S +" or "S -"; empty for Off.
    static QByteArray errorLine(ErrorReply reply);
    // The value rounded to the given decimals, right-aligned in 10 characters (wider if it must be).
    static QByteArray valueField(double value, int decimals);

    static constexpr int fieldWidth = 10;
};

} // namespace ws::balancesim
