#pragma once

#include <QString>

#include <optional>

namespace ws::labdb {

// A fault the database plays on statements whose text contains `match` (any case; empty
// matches every statement), for `remaining` statements or for ever.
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

    static QString kindName(Kind kind);
    static std::optional<Kind> kindFromName(const QString& name);
    // The error a kind gives when none is named.
    static LabFault withDefaults(Kind kind);
};

} // namespace ws::labdb
