#pragma once

#include "db/Cursor.h"
#include "labdb/ResultTable.h"

namespace ws::labdb {

// Forward-only reading of a complete result: the embedded database answers every statement in
// full, so no lock is held while the caller reads.
class TableCursor : public db::Cursor {
public:
    explicit TableCursor(ResultTable table);

    QStringList columns() const override;
    bool fetch() override;
    QVariant value(int column) const override;

private:
    ResultTable table;
    int current = -1;
};

} // namespace ws::labdb
