/*
 * Reads a TDS login record. The version and packet size sit at fixed offsets. The user name,
 * password and database are each found through an offset and length pair in the fixed part,
 * checked against the payload's size.
 */
#include "tds/Login7.h"

#include <QtEndian>

namespace ws::tds {

namespace {

// The fixed part must be whole before any offset is read; the last pair read ends at byte 72.
constexpr qsizetype FixedSize = 94;
constexpr qsizetype UserNameAt = 40;
constexpr qsizetype PasswordAt = 44;
constexpr qsizetype DatabaseAt = 68;

// A text of the record, named by its offset and length in characters at `at`.
std::optional<QString> textAt(const QByteArray& payload, qsizetype at)
{
    const auto* bytes = reinterpret_cast<const uchar*>(payload.constData());
    const qsizetype offset = qFromLittleEndian<quint16>(bytes + at);
    const qsizetype length = qFromLittleEndian<quint16>(bytes + at + 2);
    // The length counts UTF-16 characters of 2 bytes each. For example, offset 94 with length 5
    // needs a payload of at least 104 bytes.
    if (offset + 2 * length > payload.size())
        return std::nullopt;
    QString text(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes + offset + 2 * i));
    return text;
}

// The password travels with each byte's halves swapped and then XORed with 0xA5.
QString unscrambled(QString password)
{
    for (QChar& c : password) {
        ushort value = c.unicode();
        ushort plain = 0;
        for (int shift : {0, 8}) {
            // Each byte is XORed, then its nibbles are swapped, which undoes swap-then-XOR. For
            // example, 0xB3 XOR 0xA5 gives 0x16, and swapping gives 0x61.
            const uchar byte = uchar((value >> shift) ^ 0xA5);
            plain |= ushort(uchar((byte << 4) | (byte >> 4))) << shift;
        }
        c = QChar(plain);
    }
    return password;
}

} // namespace

std::optional<Login7> Login7::parse(const QByteArray& payload)
{
    if (payload.size() < FixedSize)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(payload.constData());
    Login7 login;
    login.tdsVersion = qFromLittleEndian<quint32>(bytes + 4);
    login.packetSize = qFromLittleEndian<quint32>(bytes + 8);
    const std::optional<QString> user = textAt(payload, UserNameAt);
    const std::optional<QString> password = textAt(payload, PasswordAt);
    const std::optional<QString> database = textAt(payload, DatabaseAt);
    // One text pointing outside the record rejects the whole record.
    if (!user || !password || !database)
        return std::nullopt;
    login.userName = *user;
    login.password = unscrambled(*password);
    login.database = *database;
    return login;
}

} // namespace ws::tds
