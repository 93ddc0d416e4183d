#pragma once

#include <QString>

namespace ws::labdb {

// What a connection's SET statements change, and which of them the server takes. It keeps
// NOCOUNT and LOCK_TIMEOUT. It takes as they stand the settings that drivers and tools send on
// connecting when their value is what the server does anyway (ANSI_NULLS ON, QUOTED_IDENTIFIER
// ON, IMPLICIT_TRANSACTIONS OFF, ...), and TEXTSIZE, which it has no use for: no text is cut.
// Anything else is refused, so that no batch runs as if a setting held that does not.
class SessionSettings {
public:
    // Throws the server's error for a setting it does not take: 195 for an option it does not
    // know, 40510 for one it does not keep at that value.
    static void check(const QString& option, const QString& value);
    void apply(const QString& option, const QString& value);

    // Statements' ends say no row counts.
    bool noCount = false;
    // How long a statement waits for another connection's lock, in milliseconds; -1: for as
    // long as the statement may run.
    int lockTimeoutMs = -1;
};

} // namespace ws::labdb
