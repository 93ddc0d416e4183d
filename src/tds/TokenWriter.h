#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace ws::tds {

// Writes the tokens of a server's answer in the little-endian layout of TDS 7.2 and later.
class TokenWriter {
public:
    enum DoneStatus : quint16 {
        DoneFinal = 0x00,
        DoneMore = 0x01,
        DoneError = 0x02,
        DoneCount = 0x10,
        DoneAttention = 0x20,
    };
    enum EnvChange : quint8 {
        Database = 1,
        Language = 2,
        PacketSize = 4,
        BeginTransaction = 8,
        CommitTransaction = 9,
        RollbackTransaction = 10,
    };

    void u8(quint8 value) { data.append(char(value)); }
    void u16(quint16 value);
    void u32(quint32 value);
    void u64(quint64 value);
    void i32(qint32 value) { u32(quint32(value)); }
    void f32(float value);
    void f64(double value);
    void raw(const QByteArray& bytes) { data.append(bytes); }
    // Text as UTF-16LE, without a length.
    void utf16(const QString& text);
    // Text after its length in characters, in one byte (names) or two (messages).
    void byteLengthText(const QString& text);
    void shortLengthText(const QString& text);

    void done(quint16 status, quint64 rowCount = 0);
    // An error (class above 10) or an informational message, as the server sends them.
    void message(qint32 number, quint8 severity, const QString& text);
    void loginAck();
    void envChange(EnvChange type, const QString& newValue, const QString& oldValue);
    // A change whose values are bytes (a transaction's descriptor; empty for none).
    void envChange(EnvChange type, const QByteArray& newValue, const QByteArray& oldValue);

    const QByteArray& bytes() const { return data; }
    QByteArray take() { return std::exchange(data, {}); }

private:
    QByteArray data;
};

} // namespace ws::tds
