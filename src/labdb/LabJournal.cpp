#include "labdb/LabJournal.h"

#include "labdb/SqliteDb.h"

#include <algorithm>

namespace ws::labdb {

LabJournal::LabJournal(SqliteDb& db)
    : db(db)
{
}

void LabJournal::record(const QDateTime& at, const QString& statement, const QString& outcome)
{
    db.exec(QStringLiteral("INSERT INTO labdb_journal (AT, STATEMENT, OUTCOME) VALUES (?, ?, ?)"),
            {at, statement, outcome});
}

QList<JournalEntry> LabJournal::entries(int limit)
{
    const ResultTable table = db.query(
        QStringLiteral("SELECT ID, AT, STATEMENT, OUTCOME FROM labdb_journal ORDER BY ID DESC LIMIT ?"),
        {limit > 0 ? limit : -1});
    QList<JournalEntry> result;
    for (const QVariantList& row : table.rows)
        result.append(JournalEntry{row.at(0).toLongLong(), row.at(1).toDateTime(), row.at(2).toString(),
                                   row.at(3).toString()});
    std::reverse(result.begin(), result.end());
    return result;
}

void LabJournal::clear()
{
    db.exec(QStringLiteral("DELETE FROM labdb_journal"));
}

} // namespace ws::labdb
