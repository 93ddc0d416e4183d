#pragma once

#include <QString>

namespace ws::labdb {

class LabDatabase;
class ProcedureCatalog;

// The procedures of the lab database: password check, screening ratings, test actions, repeat
// tests and the particle-count import. A refused call raises its reason and answers no rows;
// only the rack database's procedures answer a refusal with a row whose ERROR is above 0.
class LabProcedures {
public:
    static void addTo(ProcedureCatalog& catalog);
    // "First Last" of an employee, or "employee N" when there is none.
    static QString employeeName(LabDatabase& db, qlonglong empNum);
};

} // namespace ws::labdb
