#pragma once

#include "labdb/LabFault.h"

#include <QList>

namespace ws::labdb {

class SqliteDb;

// The faults kept in the database file, so that faults set from the command line reach a
// station that is running on the same file.
class LabFaults {
public:
    explicit LabFaults(SqliteDb& db);

    qint64 add(const LabFault& fault);
    QList<LabFault> list();
    // Removes one fault, or all of them when id is 0; answers how many went.
    int clear(qint64 id = 0);

    // The faults that apply to this statement (or, for Open, to an opening), each used up once.
    QList<LabFault> take(const QString& statement, bool opening);

private:
    SqliteDb& db;
};

} // namespace ws::labdb
