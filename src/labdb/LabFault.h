#pragma once

#include <QString>

#include <optional>

namespace ws::labdb {

// A fault the database plays on statements whose text contains `match` (any case; empty
// matches every statement), for `remaining` statements or for ever. A time-out or an error
// normally comes instead of the answer; with `afterRows` the statement runs and that many of
// its rows come first, with `laterResult` its whole result comes first and the fault follows as
// a result of its own (as from a procedure that selects and then raises).
struct LabFault {
    enum Kind {
        Timeout, // the statement is not run; it raises the driver's time-out
        Raise,   // the statement is not run; it raises this error
        Warning, // the statement runs and leaves this error entry
        Open,    // opening a connection fails with this error
    };

    qint64 id = 0;
    Kind kind = Timeout;
    QString match;
    int number = 0;
    QString message;
    std::optional<int> remaining;
    std::optional<int> afterRows;
    bool laterResult = false;

    // Whether the statement runs and part of its answer goes out before the fault.
    bool comesAfterRows() const { return afterRows.has_value() || laterResult; }

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString& name);
    // The error a kind gives when none is named.
    static LabFault withDefaults(Kind kind);
};

} // namespace ws::labdb
