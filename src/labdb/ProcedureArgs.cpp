/*
 * Reads a bound argument as a whole number, keeping null apart from zero.
 */
#include "labdb/ProcedureArgs.h"

namespace ws::labdb {

std::optional<qlonglong> ProcedureArgs::number(const QString& name) const
{
    const QVariant v = values.value(name);
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

} // namespace ws::labdb
