#pragma once

#include "db/Cursor.h"

#include <QList>
#include <QVariantList>

namespace ws::db {

// Rows read in full before anyone looks at them, handed out from the first one: a command is
// judged on its whole answer, and a record can read a result and still hand it on unread.
class BufferedCursor : public Cursor {
public:
    BufferedCursor(QStringList columns, QList<QVariantList> rows);

    QStringList columns() const override;
    bool fetch() override;
    QVariant value(int column) const override;

private:
    QStringList names;
    QList<QVariantList> data;
    qsizetype current = -1;
};

} // namespace ws::db
