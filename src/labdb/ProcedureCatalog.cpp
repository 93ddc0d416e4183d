/*
 * Collects the procedures of the lab, rack and batch databases at construction and runs them by
 * name. call resolves the database and schema from the written name. bind matches the statement's
 * arguments to the procedure's parameters by position or by name, converts each with converted and
 * fills in defaults, and the body then receives the finished ProcedureArgs. Table functions are
 * kept apart, keyed only by their stored name.
 */
#include "labdb/ProcedureCatalog.h"

#include "labdb/BatchProcedures.h"
#include "labdb/LabProcedures.h"
#include "labdb/RackProcedures.h"
#include "labdb/SqlError.h"

#include <limits>

namespace ws::labdb {

ProcedureCatalog::ProcedureCatalog()
{
    LabProcedures::addTo(*this);
    RackProcedures::addTo(*this);
    BatchProcedures::addTo(*this);
}

void ProcedureCatalog::addProcedure(const QString& database, const QString& name, QList<ProcedureParam> params,
                                    Body body)
{
    procedures.insert(database.toLower() + u'.' + name.toLower(), Procedure{name, std::move(params), std::move(body)});
}

void ProcedureCatalog::addTableFunction(const QString& storedName, TableFunction body)
{
    tableFunctions.insert(storedName.toLower(), std::move(body));
}

ResultTable ProcedureCatalog::call(LabDatabase& db, const ParsedStatement& statement) const
{
    const QStringList& parts = statement.procedureParts;
    // In a two- or three-part name, the part before the procedure name must be empty or dbo, so
    // labrack.dbo.x and lab..x pass but other.x does not. Only a three-part name picks the
    // database; any other name uses lab.
    const bool schemaOk = parts.size() < 2 || parts.at(parts.size() - 2).isEmpty()
        || parts.at(parts.size() - 2).compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0;
    const QString database = parts.size() == 3 ? parts.first().toLower() : QStringLiteral("lab");
    const auto it = procedures.constFind(database + u'.' + parts.last().toLower());
    // A wrong schema and an unknown name raise the same error.
    if (!schemaOk || it == procedures.constEnd())
        throw unknownProcedure(statement.procedureName);
    return it->body(db, bind(*it, statement));
}

ResultTable ProcedureCatalog::callTableFunction(LabDatabase& db, const QString& storedName,
                                                const QVariantList& args) const
{
    const auto it = tableFunctions.constFind(storedName.toLower());
    if (it == tableFunctions.constEnd())
        throw invalidObject(storedName);
    return (*it)(db, args);
}

ProcedureArgs ProcedureCatalog::bind(const Procedure& procedure, const ParsedStatement& statement) const
{
    ProcedureArgs args;
    // given marks each parameter bound so far, by position or by name, which catches duplicates
    // and leaves the rest for the defaults.
    QList<bool> given(procedure.params.size(), false);
    bool namedSeen = false;
    for (int i = 0; i < statement.arguments.size(); ++i) {
        const ProcedureArgument& arg = statement.arguments.at(i);
        int index = -1;
        if (arg.name.isEmpty()) {
            // Positional arguments count from 1 in the message, so a positional third argument
            // after a named one reports parameter number 3.
            if (namedSeen)
                throw SqlError(119, QStringLiteral("Must pass parameter number %1 and subsequent parameters as "
                                                   "'@name = value'. After the form '@name = value' has been used, "
                                                   "all subsequent parameters must be passed in the form "
                                                   "'@name = value'.")
                                        .arg(i + 1));
            if (i >= procedure.params.size())
                throw SqlError(8144, QStringLiteral("Procedure or function %1 has too many arguments specified.")
                                         .arg(procedure.name));
            index = i;
        } else {
            namedSeen = true;
            for (int p = 0; p < procedure.params.size(); ++p) {
                if (procedure.params.at(p).name.compare(arg.name, Qt::CaseInsensitive) == 0)
                    index = p;
            }
            if (index < 0)
                throw SqlError(8145, QStringLiteral("@%1 is not a parameter for procedure %2.")
                                         .arg(arg.name, procedure.name));
            // A parameter bound by position and then again by name also counts as supplied twice.
            if (given.at(index))
                throw SqlError(8143, QStringLiteral("Parameter '@%1' was supplied multiple times.").arg(arg.name));
        }
        given[index] = true;
        const ProcedureParam& param = procedure.params.at(index);
        args.set(param.name.toLower(), converted(param, arg.value));
    }
    for (int p = 0; p < procedure.params.size(); ++p) {
        const ProcedureParam& param = procedure.params.at(p);
        if (given.at(p))
            continue;
        if (param.required)
            throw SqlError(201, QStringLiteral("Procedure or function '%1' expects parameter '@%2', which was not "
                                               "supplied.")
                                    .arg(procedure.name, param.name));
        // Defaults are stored as declared, without passing through converted.
        args.set(param.name.toLower(), param.defaultValue);
    }
    return args;
}

QVariant ProcedureCatalog::converted(const ProcedureParam& param, const QVariant& value)
{
    // NULL passes through unchanged for every type.
    if (value.isNull())
        return value;
    switch (param.type) {
    case ProcedureParam::Text:
        return value.toString();
    // For Int, " 42 " gives 42. A double 12.7 fails the whole-number parse and becomes 12, cut
    // toward zero so -3.9 gives -3. The text "12.7" is refused, because only a value that is
    // already a double may be cut.
    case ProcedureParam::Int: {
        bool ok = false;
        const QString text = value.toString().trimmed();
        const qlonglong whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        // A number with a fraction is cut to its whole part, as long as that fits an int.
        const double real = text.toDouble(&ok);
        // The bounds lie one past the int range on each side, so any double whose whole part fits
        // in 32 bits passes.
        if (ok && value.typeId() == QMetaType::Double && real > std::numeric_limits<qint32>::min() - 1.0
            && real < std::numeric_limits<qint32>::max() + 1.0)
            return qlonglong(real);
        throw errorConverting("int");
    }
    case ProcedureParam::Decimal: {
        bool ok = false;
        const double real = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw errorConverting("numeric");
        return real;
    }
    }
    return value;
}

} // namespace ws::labdb
