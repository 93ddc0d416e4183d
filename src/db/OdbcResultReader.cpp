/*
 * Drains one executed statement. readAll starts from the execute's return code and steps through
 * every result with SQLMoreResults, and readResult fetches every row of each result. check gathers
 * the diagnostics of every call into the caller's list. Names and SQL types are described only for
 * the first result with columns, and only that result's rows are converted and stored; later
 * results are fetched just so their messages surface. read chooses fixed-size or chunked reading
 * by SQL type, and returns nullopt on a failed read so the caller can collect the statement's
 * diagnostics.
 */
#include "db/OdbcResultReader.h"

#include "db/OdbcText.h"
#include "db/WallClock.h"

#include <QDateTime>

#include <charconv>

#include <sqlext.h>

namespace ws::db {

namespace {

// Reads one fixed-size value and hands it to make; nullopt when the driver failed.
template <typename T, typename Make>
std::optional<QVariant> getFixed(SQLHANDLE statement, SQLUSMALLINT column, SQLSMALLINT cType, Make make)
{
    T value{};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(statement, column, cType, &value, sizeof value, &indicator)))
        return std::nullopt;
    // A NULL column gives an empty QVariant before make ever sees the zero-initialised value.
    if (indicator == SQL_NULL_DATA)
        return QVariant();
    return QVariant(make(value));
}

QTime timeOf(SQLUSMALLINT hour, SQLUSMALLINT minute, SQLUSMALLINT second, SQLUINTEGER nanoseconds = 0)
{
    // The fraction is in nanoseconds and QTime keeps milliseconds, so 123456789 becomes 123 ms and
    // the rest is dropped.
    return QTime(hour, minute, second, int(nanoseconds / 1000000));
}

// A 4-byte float as the decimal it was written as (1.0234, not 1.0233999490737915).
double widened(SQLREAL number)
{
    char text[32];
    // to_chars without a format writes the shortest text that reads back as the same float.
    // Parsing that text as a double gives the nearest double to the short decimal. If parsing
    // fails, value keeps the plain widened float.
    const auto written = std::to_chars(std::begin(text), std::end(text), number);
    double value = number;
    std::from_chars(std::begin(text), written.ptr, value);
    return value;
}

} // namespace

OdbcResultReader::OdbcResultReader(OdbcHandle& statement)
    : statement(statement)
{
}

bool OdbcResultReader::readAll(SQLRETURN executed, DbErrorList& errors)
{
    SQLRETURN rc = executed;
    for (;;) {
        // SQL_NO_DATA from the execute means there is no current result to read, but further
        // results may still follow.
        if (rc != SQL_NO_DATA && !readResult(errors))
            return false;
        rc = SQLMoreResults(statement.get());
        // check also records the diagnostics of SQLMoreResults, so messages between results are
        // kept.
        if (!check(rc, errors))
            return false;
        if (rc == SQL_NO_DATA)
            return true;
    }
}

bool OdbcResultReader::readResult(DbErrorList& errors)
{
    SQLSMALLINT count = 0;
    if (!check(SQLNumResultCols(statement.get(), &count), errors))
        return false;
    // A result without columns, such as the count of an update, has nothing to fetch.
    if (count == 0)
        return true;
    // Only the first result's rows are handed on; later ones are read for their errors.
    const bool keep = !haveRows;
    if (keep)
        describeColumns(count);
    // This is set for any result with columns, so a second such result is never kept, even when
    // the first had no rows.
    haveRows = true;
    for (;;) {
        // Messages that follow the last row come with the fetch that finds no more.
        const SQLRETURN rc = SQLFetch(statement.get());
        if (!check(rc, errors))
            return false;
        if (rc == SQL_NO_DATA)
            return true;
        // Rows of later results are fetched but not read, which is enough to reach the messages
        // they carry.
        if (!keep)
            continue;
        QVariantList row;
        for (SQLUSMALLINT column = 1; column <= types.size(); ++column) {
            std::optional<QVariant> value = read(column);
            // A failed read leaves its records on the statement; they are added here because read
            // has no error list.
            if (!value) {
                errors += statement.diagnostics();
                return false;
            }
            row.append(*value);
        }
        rows.append(row);
    }
}

bool OdbcResultReader::check(SQLRETURN rc, DbErrorList& errors) const
{
    // Any code other than plain success may leave records, including SQL_SUCCESS_WITH_INFO and
    // SQL_NO_DATA, so all of them are collected.
    if (rc != SQL_SUCCESS)
        errors += statement.diagnostics();
    return SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
}

void OdbcResultReader::describeColumns(SQLSMALLINT count)
{
    for (SQLUSMALLINT column = 1; column <= count; ++column) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        SQLSMALLINT type = SQL_UNKNOWN_TYPE;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        SQLDescribeColW(statement.get(), column, name, SQLSMALLINT(std::size(name)), &length, &type, &size,
                        &digits, &nullable);
        // A truncated name reports its full length, so the length is capped at 255 characters to
        // stay inside the buffer.
        QString text = fromOdbc(name, qMin<qsizetype>(length, std::size(name) - 1));
        // An ANSI driver's length counts bytes, so a name with non-ASCII letters comes with NULs.
        const qsizetype end = text.indexOf(QChar(0));
        if (end >= 0)
            text.truncate(end);
        names.append(text);
        types.append(type);
    }
}

std::optional<QVariant> OdbcResultReader::read(SQLUSMALLINT column) const
{
    // types is indexed from 0, while ODBC numbers columns from 1.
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
    default:
        // Every other type, decimal, numeric and character types included, is read as UTF-16 text.
        return readLong(column, SQL_C_WCHAR);
    }
}

std::optional<QVariant> OdbcResultReader::readFixed(SQLUSMALLINT column, SQLSMALLINT sqlType) const
{
    SQLHANDLE handle = statement.get();
    switch (sqlType) {
    case SQL_BIT:
        return getFixed<SQLCHAR>(handle, column, SQL_C_BIT, [](SQLCHAR bit) { return bit != 0; });
    case SQL_REAL:
        return getFixed<SQLREAL>(handle, column, SQL_C_FLOAT, widened);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return getFixed<SQLDOUBLE>(handle, column, SQL_C_DOUBLE, [](SQLDOUBLE number) { return double(number); });
    case SQL_TYPE_DATE:
        return getFixed<SQL_DATE_STRUCT>(handle, column, SQL_C_TYPE_DATE, [](const SQL_DATE_STRUCT& date) {
            return QDate(date.year, date.month, date.day);
        });
    case SQL_TYPE_TIME:
        return getFixed<SQL_TIME_STRUCT>(handle, column, SQL_C_TYPE_TIME, [](const SQL_TIME_STRUCT& time) {
            return timeOf(time.hour, time.minute, time.second);
        });
    case SQL_TYPE_TIMESTAMP:
        return getFixed<SQL_TIMESTAMP_STRUCT>(handle, column, SQL_C_TYPE_TIMESTAMP, [](const SQL_TIMESTAMP_STRUCT& stamp) {
            return WallClock::at(QDate(stamp.year, stamp.month, stamp.day),
                             timeOf(stamp.hour, stamp.minute, stamp.second, stamp.fraction));
        });
    default:
        // This branch is reached for tinyint, smallint, integer and bigint, which are all read as
        // a signed 64-bit integer.
        return getFixed<SQLBIGINT>(handle, column, SQL_C_SBIGINT, [](SQLBIGINT number) { return qlonglong(number); });
    }
}

// Text and binary of any length, read in chunks.
std::optional<QVariant> OdbcResultReader::readLong(SQLUSMALLINT column, SQLSMALLINT cType) const
{
    // Text chunks lose one SQLWCHAR to the driver's terminator, while binary chunks use all 8192
    // bytes.
    const qsizetype terminator = cType == SQL_C_WCHAR ? qsizetype(sizeof(SQLWCHAR)) : 0;
    QByteArray data;
    char chunk[8192];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement.get(), column, cType, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return std::nullopt;
        if (indicator == SQL_NULL_DATA)
            return QVariant();
        const qsizetype room = qsizetype(sizeof chunk) - terminator;
        // SQL_NO_TOTAL, or an indicator beyond the room, means the chunk is full and more follows.
        // Otherwise the indicator is the byte count still left, all of which fits. For example,
        // 20000 bytes of text are read as 8190 (indicator 20000), then 8190 (indicator 11810),
        // then 3620 with SQL_SUCCESS.
        const bool partial = indicator == SQL_NO_TOTAL || indicator > room;
        data.append(chunk, partial ? room : qsizetype(indicator));
        // SQL_SUCCESS_WITH_INFO marks a truncated piece with more to come. SQL_SUCCESS marks the
        // last piece; a further call's SQL_NO_DATA would also end the loop.
        if (rc == SQL_SUCCESS)
            break;
    }
    if (cType == SQL_C_BINARY)
        return QVariant(data);
    // The gathered bytes are taken as UTF-16 code units; each text chunk holds a whole number of
    // them, because 8190 is even.
    return QVariant(fromOdbc(reinterpret_cast<const SQLWCHAR*>(data.constData()),
                             data.size() / qsizetype(sizeof(SQLWCHAR))));
}

} // namespace ws::db
