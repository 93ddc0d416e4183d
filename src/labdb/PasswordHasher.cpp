#include "labdb/PasswordHasher.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace ws::labdb {

QByteArray PasswordHasher::newSalt()
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

QByteArray PasswordHasher::hash(const QString& password, const QByteArray& salt, int rounds)
{
    // One block of PBKDF2: 32 bytes are all that is stored.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toUtf8());
    mac.addData(salt);
    mac.addData(QByteArray::fromHex("00000001"));
    QByteArray u = mac.result();
    QByteArray result = u;
    for (int i = 1; i < rounds; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int k = 0; k < result.size(); ++k)
            result[k] = char(result.at(k) ^ u.at(k));
    }
    return result;
}

bool PasswordHasher::matches(const QString& password, const QByteArray& salt, int rounds, const QByteArray& expected)
{
    const QByteArray actual = hash(password, salt, rounds);
    if (actual.size() != expected.size())
        return false;
    char difference = 0;
    for (int i = 0; i < actual.size(); ++i)
        difference = char(difference | (actual.at(i) ^ expected.at(i)));
    return difference == 0;
}

} // namespace ws::labdb
