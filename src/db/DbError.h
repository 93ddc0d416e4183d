#pragma once

#include <QList>
#include <QString>

namespace ws::db {

// One entry of a connection's error list: the driver's native number and its text.
struct DbError {
    qint32 number = 0;
    QString description;
};

using DbErrorList = QList<DbError>;

// The driver's error number for an expired query time-out (0x80040E31).
constexpr qint32 DB_TIMEOUT_ERROR = -2147217871;

} // namespace ws::db
