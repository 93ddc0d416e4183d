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

// A statement text understood: a procedure call, a plain query rewritten for SQLite, a
// session setting or the end of a client's transaction.
struct ParsedStatement {
    enum Kind { Procedure, Query, Setting, TransactionEnd };
    Kind kind = Query;

    QString procedureName;      // as written, for messages
    QStringList procedureParts; // database, schema, name (as many as written)
    QList<ProcedureArgument> arguments;

    QString sql; // the query in SQLite's dialect
    ColumnHints columnHints; // the types its select list gives its expressions
    QList<TableFunctionCall> tableCalls;

    QStringList settings; // the options set (upper case), all to one value
    QString settingValue; // a word in upper case, a whole number or a text
    bool commit = false;  // the end of a transaction: commit, or roll back
};

} // namespace ws::labdb
