/*
 * Keeps the network logins in the labdb_accounts table of the shared SqliteDb. set stores a salt,
 * a round count and the hash made with them; check reads those three back and lets PasswordHasher
 * compare. Only hashes are written, so a forgotten password can be replaced but not read back.
 */
#include "labdb/LabAccounts.h"

#include "labdb/PasswordHasher.h"
#include "labdb/SqliteDb.h"

namespace ws::labdb {

LabAccounts::LabAccounts(SqliteDb& db)
    : db(db)
{
}

void LabAccounts::set(const QString& name, const QString& password)
{
    // The round count is stored with each row, so check keeps working for accounts hashed before
    // DEFAULT_ROUNDS changes.
    const QByteArray salt = PasswordHasher::newSalt();
    const int rounds = PasswordHasher::DEFAULT_ROUNDS;
    db.exec(QStringLiteral("INSERT OR REPLACE INTO labdb_accounts (NAME, PASSWORD_SALT, PASSWORD_HASH, PASSWORD_ROUNDS)"
                           " VALUES (?, ?, ?, ?)"),
            {name, salt, PasswordHasher::hash(password, salt, rounds), rounds});
}

bool LabAccounts::remove(const QString& name)
{
    // exec answers the number of rows changed, so zero means the name was not there.
    return db.exec(QStringLiteral("DELETE FROM labdb_accounts WHERE NAME = ?"), {name}) > 0;
}

QStringList LabAccounts::names()
{
    QStringList list;
    // Sorted by name in SQL.
    for (const QVariantList& row : db.query(QStringLiteral("SELECT NAME FROM labdb_accounts ORDER BY NAME")).rows)
        list.append(row.at(0).toString());
    return list;
}

bool LabAccounts::check(const QString& name, const QString& password)
{
    const ResultTable found = db.query(
        QStringLiteral("SELECT PASSWORD_SALT, PASSWORD_HASH, PASSWORD_ROUNDS FROM labdb_accounts WHERE NAME = ?"), {name});
    if (found.rows.isEmpty()) {
        // An unknown name costs as long as a wrong password, so the answer's timing does not
        // tell which names exist.
        PasswordHasher::hash(password, QByteArray(16, '\0'), PasswordHasher::DEFAULT_ROUNDS);
        return false;
    }
    const QVariantList& row = found.rows.first();
    // The SELECT order is salt, hash, rounds, but matches takes salt, rounds, hash: hence columns
    // 0, 2, 1.
    return PasswordHasher::matches(password, row.at(0).toByteArray(), row.at(2).toInt(), row.at(1).toByteArray());
}

std::optional<QByteArray> LabAccounts::storedHash(const QString& name)
{
    const ResultTable found = db.query(QStringLiteral("SELECT PASSWORD_HASH FROM labdb_accounts WHERE NAME = ?"), {name});
    if (found.rows.isEmpty())
        return std::nullopt;
    return found.rows.first().at(0).toByteArray();
}

} // namespace ws::labdb
