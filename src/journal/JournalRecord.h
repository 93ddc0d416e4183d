#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace ws::journal {

// One event of the weighing journal: its kind and its fields in the order they were set. The
// journal adds the sequence number, time, station and the chain (docs/journal.md).
class JournalRecord {
public:
    explicit JournalRecord(const QString& event = QString());

    QString event() const { return kind; }
    // Sets a field; a field set again keeps its place and takes the new value.
    JournalRecord& set(const QString& name, const QString& value);
    QString value(const QString& name) const;
    const QList<QPair<QString, QString>>& fields() const { return values; }

    // The line up to its hash: {"seq":N,<fields>,"prev":"<hex>" (without the closing brace).
    QByteArray body(qint64 seq, const QByteArray& prevHash) const;
    // The whole line, newline included, with its hash.
    static QByteArray line(const QByteArray& body);
    // SHA-256 of a body, in lower-case hex.
    static QByteArray hashOf(const QByteArray& body);
    // What ends the body and starts the hash in every line.
    static const QByteArray HashKey;
    // The previous hash of the first line of a file.
    static const QByteArray FirstPrev;

private:
    QString kind;
    QList<QPair<QString, QString>> values;
};

} // namespace ws::journal
