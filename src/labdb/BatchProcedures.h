#pragma once

namespace ws::labdb {

class ProcedureCatalog;

// The instrument-batch procedures of the labrack database: save, load, empty a position, close,
// list the open batches, and whether the balance must be verified today.
class BatchProcedures {
public:
    static void addTo(ProcedureCatalog& catalog);
};

} // namespace ws::labdb
