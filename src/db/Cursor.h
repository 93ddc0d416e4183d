#pragma once

#include <QStringList>
#include <QVariant>

namespace ws::db {

// Forward-only rows of one executed command, as a backend delivers them.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual QStringList columns() const = 0;
    // Moves to the next row (the first call moves to the first row); false when there is none.
    virtual bool fetch() = 0;
    // Value of a column of the current row; a null column is a null QVariant.
    virtual QVariant value(int column) const = 0;
};

} // namespace ws::db
