#pragma once

#include "labdb/ParsedStatement.h"
#include "labdb/SqlLexer.h"

namespace ws::labdb {

// Reads the subset of Transact-SQL that the station sends: procedure calls with named or
// positional arguments (with or without exec), and selects, updates, inserts and deletes with
// their T-SQL forms (table hints, three-part names, [bracketed] names, select name = expr,
// charindex, isNumeric, getdate, table and scalar functions), the session settings (SET) and
// the end of a client's transaction (IF @@TRANCOUNT > 0 COMMIT|ROLLBACK). Plain statements are
// rewritten for SQLite. Throws SqlError (102 and friends) for text it cannot read.
class TsqlParser {
public:
    // Levels a statement may nest: parentheses, subqueries and derived tables, EXISTS, IN,
    // CASE, function arguments, NOT and signs each open one. Deeper text is refused (191).
    static constexpr int MAX_NESTING = 100;

    // mayRead: whether reading may go on, taking so much memory more (the server's 701 otherwise).
    static ParsedStatement parse(const QString& text, const ReadingCheck& mayRead = {});
    // The texts of the statements of a batch, in order (a batch of one statement is its text
    // as it stands). Throws SqlError when any of it cannot be read: the batch is refused whole.
    static QStringList split(const QString& batch, const ReadingCheck& mayRead = {});
};

} // namespace ws::labdb
