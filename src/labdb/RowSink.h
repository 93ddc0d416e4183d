#pragma once

#include "labdb/ColumnTypes.h"

#include <QStringList>
#include <QVariantList>

namespace ws::labdb {

// Takes a query's rows as they are read, so that an answer of any size is never held whole.
// The columns and their types come first, decided before any row; then each row, in order.
class RowSink {
public:
    virtual ~RowSink() = default;

    virtual void columns(const QStringList& names, const QList<ColumnType>& types) = 0;
    virtual void row(const QVariantList& values) = 0;
    // Asked while the statement runs: true ends it, and what it changed is undone.
    virtual bool stopped() = 0;
    // Asked while the statement is read, before it takes `bytes` more memory: false ends the
    // reading, for the memory (the server's 701) unless the statement was stopped.
    virtual bool mayRead(qint64 bytes) = 0;
};

} // namespace ws::labdb
