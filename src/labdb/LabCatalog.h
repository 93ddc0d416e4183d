#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ws::labdb {

// A table, view or function of the laboratory's databases as the station names it
// (database.dbo.name), and where the embedded file keeps it.
struct LabObject {
    enum Kind { Table, View, TableFunction, ScalarFunction };
    Kind kind = Table;
    QString storedName; // SQLite table, view or function name
};

// The objects reachable by plain statements. Names are matched as the server does: without
// regard to case; a name of one or two parts is looked up in the database "lab".
class LabCatalog {
public:
    static std::optional<LabObject> find(const QStringList& parts);
};

} // namespace ws::labdb
