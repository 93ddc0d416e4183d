/*
 * Reads the rows of an executed ODBC statement. Column names and SQL types are described once, at
 * construction. Each fetch reads every column of the new row, using a fixed-size read or a chunked
 * read chosen by the SQL type. A null column becomes a null QVariant. After the last row the
 * statement handle is released.
 */
#include "db/OdbcCursor.h"

#include "db/OdbcText.h"

#include <QDateTime>

#include <sqlext.h>

namespace ws::db {

namespace {

template <typename T>
bool getFixed(SQLHANDLE statement, SQLUSMALLINT column, SQLSMALLINT cType, T& value, bool& isNull)
{
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(statement, column, cType, &value, sizeof value, &indicator);
    // An untouched indicator leaves isNull false; only the driver's null marker sets it.
    isNull = indicator == SQL_NULL_DATA;
    return SQL_SUCCEEDED(rc);
}

QTime timeOf(SQLUSMALLINT hour, SQLUSMALLINT minute, SQLUSMALLINT second, SQLUINTEGER nanoseconds = 0)
{
    // The fraction is in nanoseconds, so 123456789 becomes 123 ms.
    return QTime(hour, minute, second, int(nanoseconds / 1000000));
}

} // namespace

OdbcCursor::OdbcCursor(std::shared_ptr<OdbcHandle> statement)
    : statement(std::move(statement))
{
    // With no statement there are no columns, and fetch returns false at once.
    if (this->statement)
        describeColumns();
}

void OdbcCursor::describeColumns()
{
    SQLSMALLINT count = 0;
    SQLNumResultCols(statement->get(), &count);
    for (SQLUSMALLINT column = 1; column <= count; ++column) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        SQLSMALLINT type = SQL_UNKNOWN_TYPE;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLDescribeColW(statement->get(), column, name, SQLSMALLINT(std::size(name)), &length, &type, &size,
                        &digits, &nullable);
        // A reported length may exceed the buffer, so it is clamped: a name longer than 255
        // characters is cut.
        names.append(fromOdbc(name, qMin<qsizetype>(length, std::size(name) - 1)));
        types.append(type);
    }
}

bool OdbcCursor::fetch()
{
    // Cleared first so that a failed fetch leaves no values from the previous row.
    row.clear();
    if (!statement)
        return false;
    if (!SQL_SUCCEEDED(SQLFetch(statement->get()))) {
        // The rows are over: let the statement go now rather than when the result set closes.
        statement.reset();
        return false;
    }
    // Columns are read in ascending order, which ODBC requires of SQLGetData by default.
    for (SQLUSMALLINT column = 1; column <= types.size(); ++column)
        row.append(read(column));
    return true;
}

QVariant OdbcCursor::read(SQLUSMALLINT column) const
{
    // Columns are 1-based while types is 0-based.
    const SQLSMALLINT type = types.at(column - 1);
    switch (type) {
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return readLong(column, SQL_C_BINARY);
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_BIT:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return readFixed(column, type);
    // Every other type, decimal or numeric included, is read as text.
    default:
        return readLong(column, SQL_C_WCHAR);
    }
}

QVariant OdbcCursor::readFixed(SQLUSMALLINT column, SQLSMALLINT sqlType) const
{
    SQLHANDLE handle = statement->get();
    bool isNull = false;
    QVariant value;
    switch (sqlType) {
    case SQL_BIT: {
        SQLCHAR bit = 0;
        if (getFixed(handle, column, SQL_C_BIT, bit, isNull))
            value = bit != 0;
        break;
    }
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        SQLDOUBLE number = 0;
        if (getFixed(handle, column, SQL_C_DOUBLE, number, isNull))
            value = double(number);
        break;
    }
    case SQL_TYPE_DATE: {
        SQL_DATE_STRUCT date{};
        if (getFixed(handle, column, SQL_C_TYPE_DATE, date, isNull))
            value = QDate(date.year, date.month, date.day);
        break;
    }
    case SQL_TYPE_TIME: {
        SQL_TIME_STRUCT time{};
        if (getFixed(handle, column, SQL_C_TYPE_TIME, time, isNull))
            value = timeOf(time.hour, time.minute, time.second);
        break;
    }
    case SQL_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT stamp{};
        if (getFixed(handle, column, SQL_C_TYPE_TIMESTAMP, stamp, isNull))
            value = QDateTime(QDate(stamp.year, stamp.month, stamp.day),
                              timeOf(stamp.hour, stamp.minute, stamp.second, stamp.fraction));
        break;
    }
    // Remaining integer types, bit aside, are read as signed 64-bit values.
    default: {
        SQLBIGINT number = 0;
        if (getFixed(handle, column, SQL_C_SBIGINT, number, isNull))
            value = qlonglong(number);
        break;
    }
    }
    return isNull ? QVariant() : value;
}

// Text and binary of any length, read in chunks.
QVariant OdbcCursor::readLong(SQLUSMALLINT column, SQLSMALLINT cType) const
{
    // Character data gets a null terminator from the driver, so one SQLWCHAR of each chunk is not
    // data; binary data has none.
    const qsizetype terminator = cType == SQL_C_WCHAR ? qsizetype(sizeof(SQLWCHAR)) : 0;
    QByteArray data;
    char chunk[8192];
    for (;;) {
        SQLLEN indicator = 0;
        // Each call continues where the previous one stopped, and SQL_NO_DATA ends the loop once
        // the value is used up.
        const SQLRETURN rc = SQLGetData(statement->get(), column, cType, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        // A failure or a null discards anything already read and returns null.
        if (!SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA)
            return {};
        const qsizetype room = qsizetype(sizeof chunk) - terminator;
        // A truncated chunk reports the remaining total, or no total, so only the room is data.
        // For example, 20000 bytes of text arrive as 8190, 8190 and 3620; the last comes with
        // SQL_SUCCESS.
        const bool partial = indicator == SQL_NO_TOTAL || indicator > room;
        data.append(chunk, partial ? room : qsizetype(indicator));
        if (rc == SQL_SUCCESS)
            break;
    }
    if (cType == SQL_C_BINARY)
        return data;
    // The collected bytes are taken as wide characters: the byte count divided by their size.
    return fromOdbc(reinterpret_cast<const SQLWCHAR*>(data.constData()), data.size() / qsizetype(sizeof(SQLWCHAR)));
}

} // namespace ws::db
