#pragma once

#include <QString>

namespace ws::labdb {

class LabDatabase;
class ProcedureCatalog;

// What freeing a rack by hand did.
struct RackRelease {
    bool found = false;
    QString message;
};

// The rack procedures of the labrack database: acquisition, waiting racks and priorities, a
// rack's samples, finding a sample's rack, and the outstanding counts per test group.
class RackProcedures {
public:
    static void addTo(ProcedureCatalog& catalog);
    // Frees a rack whoever holds it, for IT when the station that held it has died. The rack is
    // named by its id or its description; the journal keeps who freed it (`by`), which rack,
    // from whom, when and why.
    static RackRelease release(LabDatabase& db, const QString& rack, const QString& by, const QString& reason);
};

} // namespace ws::labdb
