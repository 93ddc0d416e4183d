#pragma once

#include <QStringList>
#include <QVariantList>

namespace ws::labdb {

// Takes a query's rows as they are read, so that an answer of any size is never held whole.
// The rows come twice: first to survey (what the columns hold), then each to row, in order.
class RowSink {
public:
    virtual ~RowSink() = default;

    virtual void columns(const QStringList& names, const QStringList& declaredTypes) = 0;
    virtual void survey(const QVariantList& values) = 0;
    virtual void row(const QVariantList& values) = 0;
    // Asked while the statement runs: true ends it, and what it changed is undone.
    virtual bool stopped() = 0;
};

} // namespace ws::labdb
