/*
 * Keeps faults as rows of the labdb_faults table in the database file. add writes one row, storing
 * NULL for an unset count or row limit; list reads them all back as LabFault values in ID order;
 * take keeps those that apply to one statement or opening and spends one use of each counted fault
 * as it does.
 */
#include "labdb/LabFaults.h"

#include "labdb/SqliteDb.h"

namespace ws::labdb {

LabFaults::LabFaults(SqliteDb& db)
    : db(db)
{
}

qint64 LabFaults::add(const LabFault& fault)
{
    db.exec(QStringLiteral("INSERT INTO labdb_faults (KIND, MATCH, NUMBER, MESSAGE, REMAINING, AFTER_ROWS, LATER_RESULT)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {LabFault::kindName(fault.kind), fault.match, fault.number, fault.message,
             fault.remaining ? QVariant(*fault.remaining) : QVariant(),
             fault.afterRows ? QVariant(*fault.afterRows) : QVariant(), int(fault.laterResult)});
    return db.lastInsertId();
}

QList<LabFault> LabFaults::list()
{
    const ResultTable table = db.query(
        QStringLiteral("SELECT ID, KIND, MATCH, NUMBER, MESSAGE, REMAINING, AFTER_ROWS, LATER_RESULT FROM labdb_faults ORDER BY ID"));
    QList<LabFault> faults;
    for (const QVariantList& row : table.rows) {
        LabFault fault;
        fault.id = row.at(0).toLongLong();
        // A kind name that is not recognised is read back as Raise.
        fault.kind = LabFault::kindFromName(row.at(1).toString()).value_or(LabFault::Raise);
        fault.match = row.at(2).toString();
        fault.number = row.at(3).toInt();
        fault.message = row.at(4).toString();
        // NULL stands for "not set", so these optionals stay empty rather than becoming 0.
        if (!row.at(5).isNull())
            fault.remaining = row.at(5).toInt();
        if (!row.at(6).isNull())
            fault.afterRows = row.at(6).toInt();
        fault.laterResult = row.at(7).toInt() != 0;
        faults.append(fault);
    }
    return faults;
}

int LabFaults::clear(qint64 id)
{
    if (id == 0)
        return db.exec(QStringLiteral("DELETE FROM labdb_faults"));
    return db.exec(QStringLiteral("DELETE FROM labdb_faults WHERE ID = ?"), {id});
}

QList<LabFault> LabFaults::take(const QString& statement, bool opening)
{
    QList<LabFault> applying;
    for (const LabFault& fault : list()) {
        // Open faults apply only to openings, and every other kind only to statements.
        if ((fault.kind == LabFault::Open) != opening)
            continue;
        if (!fault.match.isEmpty() && !statement.contains(fault.match, Qt::CaseInsensitive))
            continue;
        applying.append(fault);
        // A fault without a count applies to every statement it matches and is never used up.
        if (!fault.remaining)
            continue;
        // A fault is still returned on its last use: at REMAINING 1 its row is deleted, while at 3
        // it is lowered to 2.
        if (*fault.remaining <= 1)
            clear(fault.id);
        else
            db.exec(QStringLiteral("UPDATE labdb_faults SET REMAINING = REMAINING - 1 WHERE ID = ?"), {fault.id});
    }
    return applying;
}

} // namespace ws::labdb
