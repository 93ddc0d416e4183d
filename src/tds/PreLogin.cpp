/*
 * Builds the pre-login reply as a table of 5-byte entries (option, big-endian offset, big-endian
 * length), ended by a terminator byte and followed by all option values.
 */
#include "tds/PreLogin.h"

#include <QtEndian>

#include <utility>
#include <vector>

namespace ws::tds {

namespace {

enum Option : quint8 { Version = 0, Encryption = 1, Instance = 2, ThreadId = 3, Mars = 4, Terminator = 0xFF };
constexpr quint8 EncryptNotSupported = 0x02;

} // namespace

QByteArray PreLogin::answer()
{
    const std::vector<std::pair<Option, QByteArray>> options{
        {Version, QByteArray("\x0F\x00\x07\xD0\x00\x00", 6)},
        {Encryption, QByteArray(1, char(EncryptNotSupported))},
        {Instance, QByteArray(1, '\0')},
        {ThreadId, QByteArray()},
        {Mars, QByteArray(1, '\0')},
    };
    QByteArray head;
    QByteArray data;
    // Offsets count from the payload's start, past all entries and the terminator: 5 * 5 + 1 = 26.
    // So the version value sits at 26 and the encryption value at 32.
    const qsizetype dataStart = qsizetype(options.size()) * 5 + 1;
    for (const auto& [option, value] : options) {
        uchar entry[5] = {option};
        qToBigEndian(quint16(dataStart + data.size()), entry + 1);
        qToBigEndian(quint16(value.size()), entry + 3);
        head.append(reinterpret_cast<const char*>(entry), 5);
        data.append(value);
    }
    head.append(char(Terminator));
    return head + data;
}

} // namespace ws::tds
