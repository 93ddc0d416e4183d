/*
 * Works out the server type of each result column of a prepared SQLite statement before any row is
 * read. `of` tries three sources in turn: the type the column's table declares, then the
 * select-list hints, then a fixed table of answer column names. Text is the fallback, so `of`
 * never yields Unknown. `rank` and `wider` rank the types for expressions that mix operands.
 */
#include "labdb/ColumnTypes.h"

#include <QHash>

#include <sqlite3.h>

namespace ws::labdb {

namespace {

// The answer columns that the procedures fill from their own values or from expressions: the
// type each has on the laboratory's server.
const QHash<QString, ColumnType>& answerColumns()
{
    // Keys are upper case because `answerColumn` upper-cases the name before looking it up.
    static const QHash<QString, ColumnType> columns = {
        {"ERROR", ColumnType::Int},
        {"MESSAGE", ColumnType::Text},
        {"WEIGHT", ColumnType::Text},
        {"BATCH_ID", ColumnType::Int},
        {"BATCH_NAME", ColumnType::Text},
        {"SAMPLE_COUNT", ColumnType::Int},
        {"RACK_COUNT", ColumnType::Int},
        {"COUNT", ColumnType::Int},
        {"TOBEWEIGHED", ColumnType::Int},
        {"POSITION", ColumnType::Int},
        {"LAB_ID", ColumnType::Int},
        {"RUN_NO", ColumnType::Int},
        {"RACK_ID", ColumnType::Int},
        {"CURR_USER", ColumnType::Int},
        {"EMP_NUM", ColumnType::Int},
        {"ISADMIN", ColumnType::Int},
        {"STATUS_VISUAL", ColumnType::Int},
        {"STATUS_SPAT", ColumnType::Int},
        {"STATUS_IMAGE", ColumnType::Int},
        {"RECEIVED_DATETIME", ColumnType::DateTime},
        {"LAST_VERIFICATION_DATE", ColumnType::DateTime},
        {"DATE_ACQUIRED", ColumnType::DateTime},
    };
    return columns;
}

// Unknown ranks 0, below every real type.
int rank(ColumnType type)
{
    // The server's precedence among the types of this system, lowest first.
    switch (type) {
    case ColumnType::Binary:
        return 1;
    case ColumnType::Text:
        return 2;
    case ColumnType::Bit:
        return 3;
    case ColumnType::Int:
        return 4;
    case ColumnType::BigInt:
        return 5;
    case ColumnType::Real:
        return 6;
    case ColumnType::Float:
        return 7;
    case ColumnType::DateTime:
        return 8;
    case ColumnType::Unknown:
        break;
    }
    return 0;
}

} // namespace

// Items after the last star are counted from the end. With 5 items, lastStar 2 and 8 columns,
// column 7 gives fromEnd 1 and maps to items[4]. Column 5 gives fromEnd 3, which is more than the
// 2 trailing items, so it is Unknown because it lies inside the star's expansion.
ColumnType ColumnHints::at(int column, int columnCount) const
{
    if (firstStar < 0)
        return items.value(column, ColumnType::Unknown);
    if (column < firstStar)
        return items.value(column, ColumnType::Unknown);
    const int fromEnd = columnCount - column;
    if (fromEnd <= int(items.size()) - 1 - lastStar)
        return items.value(int(items.size()) - fromEnd, ColumnType::Unknown);
    return ColumnType::Unknown;
}

QList<ColumnType> ColumnTypes::of(sqlite3_stmt* statement, const ColumnHints* hints)
{
    const int count = sqlite3_column_count(statement);
    QList<ColumnType> types;
    types.reserve(count);
    for (int i = 0; i < count; ++i) {
        // An expression column has no declared type, so the empty string makes `declared` answer
        // Unknown and the hints are tried next.
        ColumnType type = declared(QString::fromUtf8(sqlite3_column_decltype(statement, i)));
        if (type == ColumnType::Unknown && hints)
            type = hints->at(i, count);
        if (type == ColumnType::Unknown)
            type = answerColumn(QString::fromUtf8(sqlite3_column_name(statement, i)));
        types.append(type);
    }
    return types;
}

ColumnType ColumnTypes::declared(const QString& declaredType)
{
    if (declaredType.isEmpty())
        return ColumnType::Unknown;
    const QString type = declaredType.toUpper();
    // The substring test runs first, so INTEGER and BIGINT both map to Int.
    if (type.contains(QLatin1String("INT")))
        return ColumnType::Int;
    if (type == QLatin1String("REAL"))
        return ColumnType::Real;
    if (type.contains(QLatin1String("FLOA")) || type.contains(QLatin1String("DOUB")))
        return ColumnType::Float;
    if (type == QLatin1String("BIT") || type == QLatin1String("BOOLEAN"))
        return ColumnType::Bit;
    if (type == QLatin1String("DATETIME"))
        return ColumnType::DateTime;
    if (type == QLatin1String("BLOB"))
        return ColumnType::Binary;
    // Any other non-empty declaration, such as VARCHAR or NUMERIC, counts as Text.
    return ColumnType::Text;
}

ColumnType ColumnTypes::answerColumn(const QString& name)
{
    return answerColumns().value(name.toUpper(), ColumnType::Text);
}

ColumnType ColumnTypes::wider(ColumnType a, ColumnType b)
{
    // Unknown wins over any type, so an expression over a column not yet typed stays untyped.
    if (a == ColumnType::Unknown || b == ColumnType::Unknown)
        return ColumnType::Unknown;
    // On equal rank `a` is kept.
    return rank(a) >= rank(b) ? a : b;
}

} // namespace ws::labdb
