#pragma once

#include "db/Cursor.h"

#include <QList>
#include <QVariantList>

namespace ws::batches {

// Rows already read from the database, handed out again from the first one: lets a record
// read a result and still give it to its caller unread.
class BufferedCursor : public db::Cursor {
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

} // namespace ws::batches
