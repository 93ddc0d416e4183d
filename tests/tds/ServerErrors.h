#pragma once

#include "db/DbError.h"

#include <QString>

#include <algorithm>

namespace ws::tds::test {

// The errors a connection was told, one per line, for a failure's message.
inline QString shown(const db::DbErrorList& errors)
{
    QString text;
    for (const db::DbError& error : errors)
        text += QStringLiteral("[%1] %2\n").arg(error.number).arg(error.description);
    return text;
}

// Whether the server told this error: its number, and a text ending as given.
inline bool hasError(const db::DbErrorList& errors, qint32 number, const QString& text)
{
    return std::any_of(errors.begin(), errors.end(), [&](const db::DbError& error) {
        return error.number == number && error.description.endsWith(text);
    });
}

} // namespace ws::tds::test
