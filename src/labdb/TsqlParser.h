#pragma once

#include "labdb/ParsedStatement.h"

namespace ws::labdb {

// Reads the subset of Transact-SQL that the station sends: procedure calls with named or
// positional arguments (with or without exec), and selects, updates, inserts and deletes with
// their T-SQL forms (table hints, three-part names, [bracketed] names, select name = expr,
// charindex, isNumeric, getdate, table and scalar functions). Plain statements are rewritten
// for SQLite. Throws SqlError (102 and friends) for text it cannot read.
class TsqlParser {
public:
    static ParsedStatement parse(const QString& text);
    // The texts of the statements of a batch, in order (a batch of one statement is its text
    // as it stands). Throws SqlError when any of it cannot be read: the batch is refused whole.
    static QStringList split(const QString& batch);
};

} // namespace ws::labdb
