/*
 * Checks PasswordHasher against a fixed table of stored hashes. Each case must be reproduced byte
 * for byte, and it must stop matching once any single input is altered. INSTANTIATE_TEST_SUITE_P
 * runs every table entry through both parameterised tests, and PrintTo labels the cases by name.
 */
#include "labdb/PasswordHasher.h"

#include <gtest/gtest.h>

using ws::labdb::PasswordHasher;

namespace {

// Hashes stored by the laboratory's earlier hand-written PBKDF2 (HMAC-SHA-256, one block). The
// last one is also the published PBKDF2-HMAC-SHA-256 vector for "password", "salt", 1 round.
struct StoredHash {
    // Label shown for the case in test output.
    const char* name;
    QString password;
    QByteArray salt;
    int rounds;
    QByteArray hash;
};

// gtest finds this overload and prints the case's name instead of its raw fields.
void PrintTo(const StoredHash& c, std::ostream* os)
{
    *os << c.name;
}

const StoredHash storedHashes[] = {
    {"demo rounds", QStringLiteral("scale-42"), QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"),
     PasswordHasher::DEFAULT_ROUNDS,
     QByteArray::fromHex("1d1ae4d531eab6d4ce292b48b96cfcca2e94dee0306f08273ab3496f21babd91")},
    {"non-ASCII password", QString::fromUtf8("Grüße 1"), QByteArray("NaCl"), 3,
     QByteArray::fromHex("cfd028250204ce4e8f202529ee118ea093ab84f141c1514119b7299ec026dd58")},
    {"one round", QStringLiteral("password"), QByteArray("salt"), 1,
     QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b")},
};

class PasswordHash : public ::testing::TestWithParam<StoredHash> {};

TEST_P(PasswordHash, IsTheOneStoredBefore)
{
    const StoredHash& c = GetParam();
    // Hex on both sides makes a mismatch readable in the failure message.
    EXPECT_EQ(PasswordHasher::hash(c.password, c.salt, c.rounds).toHex(), c.hash.toHex());
    EXPECT_TRUE(PasswordHasher::matches(c.password, c.salt, c.rounds, c.hash));
}

TEST_P(PasswordHash, DoesNotMatchAnythingElse)
{
    const StoredHash& c = GetParam();
    // Each check below alters exactly one input: a trailing character, a leading space, an extra
    // salt byte, one more round, the hash cut to its first 16 bytes, and zero rounds.
    EXPECT_FALSE(PasswordHasher::matches(c.password + u'x', c.salt, c.rounds, c.hash));
    EXPECT_FALSE(PasswordHasher::matches(u' ' + c.password, c.salt, c.rounds, c.hash));
    EXPECT_FALSE(PasswordHasher::matches(c.password, c.salt + '!', c.rounds, c.hash));
    EXPECT_FALSE(PasswordHasher::matches(c.password, c.salt, c.rounds + 1, c.hash));
    EXPECT_FALSE(PasswordHasher::matches(c.password, c.salt, c.rounds, c.hash.left(16)));
    EXPECT_FALSE(PasswordHasher::matches(c.password, c.salt, 0, c.hash));
}

INSTANTIATE_TEST_SUITE_P(Stored, PasswordHash, ::testing::ValuesIn(storedHashes));

} // namespace
