/*
 * Derives and checks salted PBKDF2-HMAC-SHA-256 password hashes using Qt's key derivation and the
 * system random source.
 */
#include "labdb/PasswordHasher.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace ws::labdb {

QByteArray PasswordHasher::newSalt()
{
    // Sixteen salt bytes come from the operating system's random source, so each stored password
    // gets its own salt.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

QByteArray PasswordHasher::hash(const QString& password, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds,
                                              HASH_BYTES);
}

bool PasswordHasher::matches(const QString& password, const QByteArray& salt, int rounds, const QByteArray& expected)
{
    const QByteArray actual = hash(password, salt, rounds);
    if (actual.size() != expected.size())
        return false;
    // Every byte pair is XORed into one accumulator with no early exit; only a length mismatch
    // returns sooner.
    char difference = 0;
    for (int i = 0; i < actual.size(); ++i)
        difference = char(difference | (actual.at(i) ^ expected.at(i)));
    return difference == 0;
}

} // namespace ws::labdb
