/*
 * Presents a forward-only cursor by column name. The constructor takes the column names and
 * fetches the first row, so eof is known at once, and moveNext fetches until the cursor has no
 * more rows. The connection is kept alongside the cursor and released with it in close. Fields are
 * found by a case-insensitive linear search of the names.
 */
#include "db/Recordset.h"

#include <algorithm>

namespace ws::db {

Recordset::Recordset(std::unique_ptr<Connection> connection, std::unique_ptr<Cursor> cursor)
    : connection(std::move(connection))
    , cursor(std::move(cursor))
{
    if (this->cursor) {
        names = this->cursor->columns();
        // The first row is fetched here, so a result with no rows starts at end-of-data.
        atEnd = !this->cursor->fetch();
    }
}

int Recordset::errorCount() const
{
    if (!connection)
        return 0;
    const DbErrorList errors = connection->errors();
    // Entries numbered 0 are left out of the count.
    return int(std::count_if(errors.begin(), errors.end(), [](const DbError& error) { return error.number != 0; }));
}

void Recordset::moveNext()
{
    // Once at the end, the cursor is not fetched again.
    if (!atEnd)
        atEnd = !cursor->fetch();
}

void Recordset::close()
{
    // The cursor is released before the connection it reads from.
    cursor.reset();
    connection.reset();
    atEnd = true;
}

QVariant Recordset::field(const QString& name) const
{
    const int column = indexOf(name);
    if (atEnd || column < 0)
        return {};
    return cursor->value(column);
}

QString Recordset::text(const QString& name) const
{
    const QVariant value = field(name);
    return value.isNull() ? QString() : value.toString();
}

QDateTime Recordset::date(const QString& name) const
{
    const QVariant value = field(name);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    // Text such as "2026-12-01T08:00:00.000" becomes "2026-12-01 08:00:00" by swapping the T for a
    // space and dropping everything from the first dot; the formats are then tried from longest to
    // shortest.
    QString text = value.toString().trimmed().replace(QLatin1Char('T'), QLatin1Char(' '));
    text = text.section(QLatin1Char('.'), 0, 0);
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime when = QDateTime::fromString(text, QLatin1String(format));
        if (when.isValid())
            return when;
    }
    return {};
}

int Recordset::indexOf(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace ws::db
