/*
 * Builds the server's usual errors as SqlError values, each pairing a fixed message number with
 * its text and filling in the name, token or type given. Callers throw what these return.
 */
#include "labdb/SqlError.h"

namespace ws::labdb {

// The token is quoted back unchanged inside the message.
SqlError syntaxErrorNear(const QString& token)
{
    return SqlError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(token));
}

// The procedure name is shown as the caller wrote it, not normalized.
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

// 195 is the same number SessionSettings raises for an unknown SET option.
SqlError unknownFunction(const QString& name)
{
    return SqlError(195, QStringLiteral("'%1' is not a recognized built-in function name.").arg(name));
}

SqlError nestedTooDeeply()
{
    return SqlError(191, QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or "
                                        "break it up into smaller queries."));
}

SqlError viewNotWritable(const QString& nameAsWritten)
{
    return SqlError(4406, QStringLiteral("Update or insert of view or function '%1' failed because it contains a "
                                         "derived or constant field.")
                              .arg(nameAsWritten));
}

SqlError divideByZero()
{
    return SqlError(8134, QStringLiteral("Divide by zero error encountered."));
}

// The message always speaks of a varchar source, and `type` names the target, e.g. "int".
SqlError conversionFailed(const QString& value, const char* type)
{
    return SqlError(245, QStringLiteral("Conversion failed when converting the varchar value '%1' to data type %2.")
                             .arg(value, QLatin1String(type)));
}

SqlError errorConverting(const char* type)
{
    return SqlError(8114, QStringLiteral("Error converting data type varchar to %1.").arg(QLatin1String(type)));
}

// Both texts are inserted as given, e.g. "varchar" and "subtract".
SqlError badOperand(const char* type, const char* operation)
{
    return SqlError(8117, QStringLiteral("Operand data type %1 is invalid for %2 operator.")
                              .arg(QLatin1String(type), QLatin1String(operation)));
}

SqlError arithmeticOverflow(const char* type)
{
    return SqlError(8115, QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                              .arg(QLatin1String(type)));
}

// Uses the INSUFFICIENT_MEMORY constant from SqlError.h instead of a literal, unlike the errors
// above.
SqlError insufficientMemory()
{
    return SqlError(INSUFFICIENT_MEMORY, QStringLiteral("There is insufficient system memory in resource pool "
                                                        "'default' to run this query."));
}

// Uses the LOCK_TIMEOUT constant (1222) from SqlError.h.
SqlError lockTimeout()
{
    return SqlError(LOCK_TIMEOUT, QStringLiteral("Lock request time out period exceeded."));
}

} // namespace ws::labdb
