#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

namespace ws::tds {

// Logins already checked against an account's stored hash. A station opens a connection for
// every statement, and the stretched hash costs milliseconds each time; a login seen before is
// recognised by a keyed hash of its password under a key made when the server starts, held in
// memory only, and only while the account's stored hash is the one it was checked against.
// Shared by the sessions' threads.
class LoginCache {
public:
    LoginCache();

    bool knows(const QString& name, const QString& password, const QByteArray& storedHash) const;
    void remember(const QString& name, const QString& password, const QByteArray& storedHash);

private:
    QByteArray proofOf(const QString& password) const;

    struct Entry {
        QByteArray storedHash;
        QByteArray proof;
    };
    QByteArray key;
    mutable QMutex mutex;
    QHash<QString, Entry> entries;
};

} // namespace ws::tds
