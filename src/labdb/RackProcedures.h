#pragma once

namespace ws::labdb {

class ProcedureCatalog;

// The rack procedures of the labrack database: acquisition, waiting racks and priorities, a
// rack's samples, finding a sample's rack, and the outstanding counts per test group.
class RackProcedures {
public:
    static void addTo(ProcedureCatalog& catalog);
};

} // namespace ws::labdb
