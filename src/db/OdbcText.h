#pragma once

#include <QString>

#include <sqltypes.h>

namespace ws::db {

// The wide ODBC calls take UTF-16, which is exactly what a QString holds.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use 2-byte SQLWCHAR");

inline const SQLWCHAR* toOdbc(const QString& text)
{
    return reinterpret_cast<const SQLWCHAR*>(text.utf16());
}

inline QString fromOdbc(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

} // namespace ws::db
