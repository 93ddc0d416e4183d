/*
 * Turns fault kinds into their stored names and back, and gives each kind a default error number
 * and message. Names are compared without regard to case, so "TIMEOUT" gives Timeout; a name
 * matching no kind gives an empty optional.
 */
#include "labdb/LabFault.h"

#include "db/DbError.h"

namespace ws::labdb {

QString LabFault::kindName(Kind kind)
{
    switch (kind) {
    case Timeout:
        return QStringLiteral("timeout");
    case Raise:
        return QStringLiteral("error");
    case Warning:
        return QStringLiteral("warning");
    case Open:
        return QStringLiteral("open");
    }
    // Reached only by a value outside the four enumerators.
    return {};
}

std::optional<LabFault::Kind> LabFault::kindFromName(const QString& name)
{
    // Each name is built by kindName, so the two functions always agree on the spelling.
    for (Kind kind : {Timeout, Raise, Warning, Open}) {
        if (kindName(kind).compare(name, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

LabFault LabFault::withDefaults(Kind kind)
{
    LabFault fault;
    fault.kind = kind;
    switch (kind) {
    case Timeout:
        fault.number = db::DB_TIMEOUT_ERROR;
        fault.message = QStringLiteral("Query timeout expired");
        break;
    case Raise:
        fault.number = 50000;
        fault.message = QStringLiteral("The statement was refused by the laboratory database.");
        break;
    case Warning:
        fault.number = 50001;
        fault.message = QStringLiteral("The laboratory database reported a warning.");
        break;
    case Open:
        fault.number = 17;
        fault.message = QStringLiteral("SQL Server does not exist or access denied.");
        break;
    }
    return fault;
}

} // namespace ws::labdb
