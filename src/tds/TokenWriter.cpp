/*
 * Builds the bytes of a server's answer in one growing buffer: integers are appended
 * little-endian, floats by their bit pattern, and text as UTF-16LE. take() hands the buffer over
 * and leaves the writer empty. The tokens that carry a size (message, login acknowledgement,
 * environment change) are first written into a separate body writer so that their size is known.
 * The token byte, the two-byte size and the body then follow in that order.
 */
#include "tds/TokenWriter.h"

#include <QtEndian>

#include <cstring>

namespace ws::tds {

namespace {

enum Token : quint8 {
    LoginAckToken = 0xAD,
    ErrorToken = 0xAA,
    InfoToken = 0xAB,
    EnvChangeToken = 0xE3,
    DoneToken = 0xFD,
};

const QString ServerName = QStringLiteral("LABDB");

} // namespace

void TokenWriter::u16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    data.append(bytes, 2);
}

void TokenWriter::u32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    data.append(bytes, 4);
}

void TokenWriter::u64(quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    data.append(bytes, 8);
}

// memcpy copies the float's bit pattern without breaking aliasing rules, and u32 then writes those
// bits little-endian.
void TokenWriter::f32(float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    u32(bits);
}

void TokenWriter::f64(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    u64(bits);
}

void TokenWriter::utf16(const QString& text)
{
    for (QChar c : text)
        u16(c.unicode());
}

// The cut to 255 keeps the count within one byte. It counts UTF-16 units, each sent as two bytes,
// so a 300-unit name goes out as 255 units, or 510 bytes.
void TokenWriter::byteLengthText(const QString& text)
{
    const QString cut = text.left(255);
    u8(quint8(cut.size()));
    utf16(cut);
}

void TokenWriter::shortLengthText(const QString& text)
{
    // The 4000-unit cut holds the text to 8000 bytes, which keeps the message body within the
    // two-byte size written after its token.
    const QString cut = text.left(4000);
    u16(quint16(cut.size()));
    utf16(cut);
}

void TokenWriter::done(quint16 status, quint64 rowCount)
{
    u8(DoneToken);
    u16(status);
    u16(0xC1); // the current command: a SELECT
    u64(rowCount);
}

void TokenWriter::message(qint32 number, quint8 severity, const QString& text)
{
    TokenWriter body;
    body.i32(number);
    body.u8(1); // state
    body.u8(severity);
    body.shortLengthText(text);
    body.byteLengthText(ServerName);
    body.byteLengthText(QString()); // procedure
    body.u32(1);                    // line
    // Class 11 and above goes out as an error token and 10 or below as an informational one, so
    // severity 16 gives ErrorToken and 10 gives InfoToken.
    u8(severity > 10 ? ErrorToken : InfoToken);
    u16(quint16(body.bytes().size()));
    data.append(body.bytes());
}

void TokenWriter::loginAck()
{
    TokenWriter body;
    body.u8(1); // SQL interface
    for (quint8 version : {0x74, 0x00, 0x00, 0x04})
        body.u8(version);
    body.byteLengthText(QStringLiteral("Microsoft SQL Server"));
    for (quint8 version : {15, 0, 0x07, 0xD0})
        body.u8(version);
    u8(LoginAckToken);
    u16(quint16(body.bytes().size()));
    data.append(body.bytes());
}

void TokenWriter::envChange(EnvChange type, const QString& newValue, const QString& oldValue)
{
    TokenWriter body;
    body.u8(type);
    body.byteLengthText(newValue);
    body.byteLengthText(oldValue);
    u8(EnvChangeToken);
    u16(quint16(body.bytes().size()));
    data.append(body.bytes());
}

void TokenWriter::envChange(EnvChange type, const QByteArray& newValue, const QByteArray& oldValue)
{
    TokenWriter body;
    body.u8(type);
    // Each value is preceded by its size in one byte, so an empty array is sent as a single zero
    // byte.
    for (const QByteArray& value : {newValue, oldValue}) {
        body.u8(quint8(value.size()));
        body.raw(value);
    }
    u8(EnvChangeToken);
    u16(quint16(body.bytes().size()));
    data.append(body.bytes());
}

} // namespace ws::tds
