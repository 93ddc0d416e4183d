/*
 * Keeps, for each case-folded name, the account's stored hash with an HMAC-SHA256 of the password
 * under a random 32-byte key. `knows` succeeds only if both match what `remember` kept.
 */
#include "tds/LoginCache.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace ws::tds {

LoginCache::LoginCache()
    : key(32, Qt::Uninitialized)
{
    // The key is made at construction, so proofs from another instance never match.
    QRandomGenerator::system()->generate(key.begin(), key.end());
}

QByteArray LoginCache::proofOf(const QString& password) const
{
    return QMessageAuthenticationCode::hash(password.toUtf8(), key, QCryptographicHash::Sha256);
}

bool LoginCache::knows(const QString& name, const QString& password, const QByteArray& storedHash) const
{
    // The HMAC is computed before taking the lock, keeping it out of the locked section.
    const QByteArray proof = proofOf(password);
    const QMutexLocker lock(&mutex);
    // Case folding makes names that differ only in case share one entry.
    const auto found = entries.constFind(name.toCaseFolded());
    if (found == entries.constEnd() || found->storedHash != storedHash || found->proof.size() != proof.size())
        return false;
    // Every byte's difference is ORed in, so the loop examines all bytes wherever the first
    // mismatch lies.
    char difference = 0;
    for (qsizetype i = 0; i < proof.size(); ++i)
        difference = char(difference | (proof.at(i) ^ found->proof.at(i)));
    return difference == 0;
}

void LoginCache::remember(const QString& name, const QString& password, const QByteArray& storedHash)
{
    Entry entry{storedHash, proofOf(password)};
    const QMutexLocker lock(&mutex);
    // Replaces any earlier entry for the same name.
    entries.insert(name.toCaseFolded(), std::move(entry));
}

} // namespace ws::tds
