#include "labdb/SqliteTransaction.h"

#include "labdb/SqliteDb.h"

namespace ws::labdb {

SqliteTransaction::SqliteTransaction(SqliteDb& db)
    : db(db)
{
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

SqliteTransaction::~SqliteTransaction()
{
    if (open) {
        try {
            db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // Nothing more can be done; SQLite has already undone a failed transaction.
        }
    }
}

void SqliteTransaction::commit()
{
    db.exec(QStringLiteral("COMMIT"));
    open = false;
}

} // namespace ws::labdb
