#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace ws::labdb {

class SqliteDb;

// The accounts that may log in to the database served over the network, kept in the file with
// salted, stretched password hashes; the clear password is never stored.
class LabAccounts {
public:
    explicit LabAccounts(SqliteDb& db);

    // Adds the account, or gives an existing one the new password.
    void set(const QString& name, const QString& password);
    // False when there was no such account.
    bool remove(const QString& name);
    QStringList names();
    bool check(const QString& name, const QString& password);
    // The account's stored hash, which changes with its password; nothing for no such account.
    std::optional<QByteArray> storedHash(const QString& name);

private:
    SqliteDb& db;
};

} // namespace ws::labdb
