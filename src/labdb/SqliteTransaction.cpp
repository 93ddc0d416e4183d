#include "labdb/SqliteTransaction.h"

#include "labdb/SqliteDb.h"

namespace ws::labdb {

// Inside a transaction a client began, the work is a savepoint of it: the client's commit or
// rollback decides.
SqliteTransaction::SqliteTransaction(SqliteDb& db)
    : db(db)
    , nested(db.inTransaction())
{
    db.exec(nested ? QStringLiteral("SAVEPOINT station_work") : QStringLiteral("BEGIN IMMEDIATE"));
}

SqliteTransaction::~SqliteTransaction()
{
    if (open) {
        try {
            db.exec(nested ? QStringLiteral("ROLLBACK TO station_work") : QStringLiteral("ROLLBACK"));
            if (nested)
                db.exec(QStringLiteral("RELEASE station_work"));
        } catch (...) {
            // Nothing more can be done; SQLite has already undone a failed transaction.
        }
    }
}

void SqliteTransaction::commit()
{
    db.exec(nested ? QStringLiteral("RELEASE station_work") : QStringLiteral("COMMIT"));
    open = false;
}

} // namespace ws::labdb
