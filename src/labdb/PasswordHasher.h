#pragma once

#include <QByteArray>
#include <QString>

namespace ws::labdb {

// Salted, stretched password hashes (PBKDF2 with HMAC-SHA-256): the database keeps these,
// never the clear password.
class PasswordHasher {
public:
    static constexpr int DEFAULT_ROUNDS = 4096;
    // One block of HMAC-SHA-256: the length of every stored hash.
    static constexpr int HASH_BYTES = 32;

    static QByteArray newSalt();
    static QByteArray hash(const QString& password, const QByteArray& salt, int rounds);
    // Compares in constant time, so the answer's timing does not leak the stored hash.
    static bool matches(const QString& password, const QByteArray& salt, int rounds, const QByteArray& expected);
};

} // namespace ws::labdb
