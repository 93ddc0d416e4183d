#pragma once

#include "labdb/ColumnTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ws::labdb {

// One argument of a procedure call: named (@name = value; name kept without the @, lower case)
// or positional (empty name).
struct ProcedureArgument {
    QString name;
    QVariant value; // text, number or null
};

// A table function named in a query, to be filled before the query runs.
struct TableFunctionCall {
    QString function;    // stored name of the function
    QVariantList args;
    QString placeholder; // temporary table the query reads instead
};

// A statement text understood: either a procedure call or a plain query rewritten for SQLite.
struct ParsedStatement {
    enum Kind { Procedure, Query };
    Kind kind = Query;

    QString procedureName;      // as written, for messages
    QStringList procedureParts; // database, schema, name (as many as written)
    QList<ProcedureArgument> arguments;

    QString sql; // the query in SQLite's dialect
    ColumnHints columnHints; // the types its select list gives its expressions
    QList<TableFunctionCall> tableCalls;
};

} // namespace ws::labdb
