/*
 * Writes one journal line by hand as compact JSON: body() lays out seq, event, the fields in the
 * order they were first set and the previous hash, and line() appends the SHA-256 of those exact
 * bytes, which is what JournalCheck recomputes.
 */
#include "journal/JournalRecord.h"

#include <QCryptographicHash>

namespace ws::journal {

const QByteArray JournalRecord::HashKey = QByteArrayLiteral(",\"hash\":\"");
// Sixty-four zeros, the length of a hex SHA-256.
const QByteArray JournalRecord::FirstPrev(64, '0');

namespace {

// A JSON string: quotes, backslashes and control characters escaped, UTF-8 otherwise.
QByteArray quoted(const QString& text)
{
    QByteArray out("\"");
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += QByteArrayLiteral("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

} // namespace

JournalRecord::JournalRecord(const QString& event)
    : kind(event)
{
}

JournalRecord& JournalRecord::set(const QString& name, const QString& value)
{
    for (auto& field : values) {
        if (field.first == name) {
            field.second = value;
            return *this;
        }
    }
    // A new name goes at the end, so body() writes fields in first-set order.
    values.append({name, value});
    return *this;
}

QString JournalRecord::value(const QString& name) const
{
    for (const auto& field : values) {
        if (field.first == name)
            return field.second;
    }
    return QString();
}

QByteArray JournalRecord::body(qint64 seq, const QByteArray& prevHash) const
{
    QByteArray out = QByteArrayLiteral("{\"seq\":") + QByteArray::number(seq);
    out += QByteArrayLiteral(",\"event\":") + quoted(kind);
    for (const auto& field : values)
        out += ',' + quoted(field.first) + ':' + quoted(field.second);
    return out + QByteArrayLiteral(",\"prev\":\"") + prevHash + '"';
}

QByteArray JournalRecord::line(const QByteArray& body)
{
    return body + HashKey + hashOf(body) + QByteArrayLiteral("\"}\n");
}

QByteArray JournalRecord::hashOf(const QByteArray& body)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

} // namespace ws::journal
