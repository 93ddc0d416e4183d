#pragma once

#include <QString>

namespace ws::labdb {

class LabDatabase;

// The server's built-in functions that plain statements use (charindex, isNumeric, getdate,
// len), its arithmetic (errors for a division by zero and a text that is no number), its
// conversion of a value written into a typed column (ws_store: the value, the table, the
// column) and the laboratory's scalar functions, made known to the SQLite handle.
class SqlFunctions {
public:
    static void install(LabDatabase& db);
    // The server's isNumeric rule for a text: an optional sign, digits with at most one decimal
    // point, an optional exponent; blanks around it are allowed.
    static bool isNumericText(const QString& text);
};

} // namespace ws::labdb
