#include "labdb/SqlError.h"

namespace ws::labdb {

SqlError syntaxErrorNear(const QString& token)
{
    return SqlError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(token));
}

SqlError unknownProcedure(const QString& nameAsWritten)
{
    return SqlError(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(nameAsWritten));
}

SqlError invalidObject(const QString& nameAsWritten)
{
    return SqlError(208, QStringLiteral("Invalid object name '%1'.").arg(nameAsWritten));
}

SqlError invalidColumn(const QString& name)
{
    return SqlError(207, QStringLiteral("Invalid column name '%1'.").arg(name));
}

SqlError unknownFunction(const QString& name)
{
    return SqlError(195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(name));
}

} // namespace ws::labdb
