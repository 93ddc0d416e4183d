#pragma once

#include "labdb/ParsedStatement.h"
#include "labdb/ProcedureArgs.h"
#include "labdb/ResultTable.h"

#include <QHash>
#include <QList>

#include <functional>

namespace ws::labdb {

class LabDatabase;

// One parameter of a procedure: its name (without @), its type and its default.
struct ProcedureParam {
    enum Type { Text, Int, Decimal };
    QString name;
    Type type = Text;
    bool required = true;
    QVariant defaultValue = {};
};

// Parameter lists read like the procedures' declarations: required("@lab_id", Int), ...
inline ProcedureParam required(const char* name, ProcedureParam::Type type)
{
    return ProcedureParam{QString::fromLatin1(name), type, true, {}};
}

inline ProcedureParam optional(const char* name, ProcedureParam::Type type, const QVariant& value = {})
{
    return ProcedureParam{QString::fromLatin1(name), type, false, value};
}

// The procedures and table functions of the laboratory's databases, with their parameter lists
// and C++ bodies. Names are matched without regard to case, as on the server.
class ProcedureCatalog {
public:
    using Body = std::function<ResultTable(LabDatabase&, const ProcedureArgs&)>;
    using TableFunction = std::function<ResultTable(LabDatabase&, const QVariantList&)>;

    ProcedureCatalog();

    // database is "lab", "labrack", ...; the name as the server knows it.
    void addProcedure(const QString& database, const QString& name, QList<ProcedureParam> params, Body body);
    void addTableFunction(const QString& storedName, TableFunction body);

    // Runs a parsed call: binds named and positional arguments as the server does and raises
    // the server's errors (2812 unknown procedure, 201 missing argument, 8144 too many, ...).
    ResultTable call(LabDatabase& db, const ParsedStatement& statement) const;
    ResultTable callTableFunction(LabDatabase& db, const QString& storedName, const QVariantList& args) const;

private:
    struct Procedure {
        QString name;
        QList<ProcedureParam> params;
        Body body;
    };

    ProcedureArgs bind(const Procedure& procedure, const ParsedStatement& statement) const;
    static QVariant converted(const ProcedureParam& param, const QVariant& value);

    QHash<QString, Procedure> procedures; // key: database.name, lower case
    QHash<QString, TableFunction> tableFunctions;
};

} // namespace ws::labdb
