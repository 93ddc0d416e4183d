#pragma once

#include "db/DbError.h"
#include "db/OdbcHandle.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace ws::db {

// Reads the whole answer of one executed ODBC statement: every row of every result and the
// diagnostics of every call, so that an error or time-out anywhere in it is seen. The rows of
// the first result with columns are kept. Whole numbers come back as qlonglong, bit as bool,
// floating numbers as double (a real at its own precision), dates and times as
// QDate/QTime/QDateTime, binary as QByteArray, everything else (decimals included) as text;
// NULL is a null QVariant.
class OdbcResultReader {
public:
    explicit OdbcResultReader(OdbcHandle& statement);

    // Reads on from the execute's return code. False when any call failed; every diagnostic
    // record met on the way is appended to errors.
    bool readAll(SQLRETURN executed, DbErrorList& errors);

    QStringList columns() const { return names; }
    QList<QVariantList> takeRows() { return std::move(rows); }

private:
    bool readResult(DbErrorList& errors);
    void describeColumns(SQLSMALLINT count);
    std::optional<QVariant> read(SQLUSMALLINT column) const;
    std::optional<QVariant> readFixed(SQLUSMALLINT column, SQLSMALLINT sqlType) const;
    std::optional<QVariant> readLong(SQLUSMALLINT column, SQLSMALLINT cType) const;
    // Whether a call succeeded; its diagnostics, if it left any, go to errors.
    bool check(SQLRETURN rc, DbErrorList& errors) const;

    OdbcHandle& statement;
    bool haveRows = false;
    QStringList names;
    QList<SQLSMALLINT> types;
    QList<QVariantList> rows;
};

} // namespace ws::db
