/*
 * Checks a journal file against the way JournalRecord writes it. checkText hands each line to
 * lineFault with the sequence number it must carry and the previous line's hash, starting from
 * JournalRecord::FirstPrev, and stops at the first fault. checkFile reads the file for it; an open
 * failure becomes an outcome with brokenLine 0, which describe and main use to tell an unreadable
 * file from a broken one.
 */
#include "journal/JournalCheck.h"

#include "journal/JournalRecord.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace ws::journal {

// Worded, like lineFault's reasons, to follow "broken at line N: " in describe.
const QString JournalCheck::CutOff = QStringLiteral("it is cut off (the file does not end with a whole line)");

QString JournalCheck::lineFault(const QByteArray& line, qint64 seq, const QByteArray& prevHash, QByteArray& hash,
                               QJsonObject& record)
{
    // The last occurrence is taken: a quote inside a field value is written escaped, so the key's
    // exact bytes can only stand where the hash begins.
    const qsizetype at = line.lastIndexOf(JournalRecord::HashKey);
    record = QJsonDocument::fromJson(line).object();
    if (at < 0 || record.isEmpty() || !line.endsWith("\"}"))
        return QStringLiteral("it is not a whole journal record");
    const QByteArray body = line.left(at);
    // The hash runs from after the key to before the closing "}; for a 64-digit hash, the line's
    // size minus at, minus the key size, minus 2 is 64.
    hash = line.mid(at + JournalRecord::HashKey.size(), line.size() - at - JournalRecord::HashKey.size() - 2);
    if (record.value(QStringLiteral("seq")).toInteger() != seq)
        return QStringLiteral("record %1 was expected here, it is record %2")
            .arg(seq)
            .arg(record.value(QStringLiteral("seq")).toInteger());
    if (record.value(QStringLiteral("prev")).toString().toLatin1() != prevHash)
        return QStringLiteral("it does not follow the record before it");
    // The hash is recomputed over the exact bytes before the key, so any changed byte in the body
    // fails here, even one that leaves the JSON meaning the same.
    if (JournalRecord::hashOf(body) != hash)
        return QStringLiteral("its content was changed after it was written");
    return QString();
}

JournalCheck::Outcome JournalCheck::checkText(const QByteArray& content)
{
    Outcome outcome;
    QList<QByteArray> lines = content.split('\n');
    // The text after the last newline is empty in a whole file.
    const QByteArray last = lines.takeLast();
    QByteArray prevHash = JournalRecord::FirstPrev;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        outcome.lines = int(i + 1);
        QByteArray hash;
        QJsonObject record;
        const QString fault = lineFault(lines[i], i + 1, prevHash, hash, record);
        if (!fault.isEmpty()) {
            outcome.brokenLine = outcome.lines;
            outcome.reason = fault;
            return outcome;
        }
        prevHash = hash;
    }
    // Bytes after the last newline are a partial line; it is counted so that brokenLine points at
    // it.
    if (!last.isEmpty()) {
        outcome.lines += 1;
        outcome.brokenLine = outcome.lines;
        outcome.reason = CutOff;
        return outcome;
    }
    // Empty content also ends here, intact with 0 records.
    outcome.intact = true;
    return outcome;
}

JournalCheck::Outcome JournalCheck::checkFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Outcome outcome;
        outcome.reason = file.errorString();
        return outcome;
    }
    return checkText(file.readAll());
}

QString JournalCheck::describe(const QString& path, const Outcome& outcome)
{
    if (outcome.intact)
        return QStringLiteral("%1: intact, %2 record(s).").arg(path).arg(outcome.lines);
    if (outcome.brokenLine == 0)
        return QStringLiteral("%1 cannot be read: %2").arg(path, outcome.reason);
    return QStringLiteral("%1: broken at line %2: %3.").arg(path).arg(outcome.brokenLine).arg(outcome.reason);
}

int JournalCheck::main(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        std::fputs("usage: weighstation --check-journal FILE\n", stderr);
        return 2;
    }
    const Outcome outcome = checkFile(arguments.first());
    const QString text = describe(arguments.first(), outcome) + QLatin1Char('\n');
    std::fputs(qPrintable(text), outcome.intact ? stdout : stderr);
    if (outcome.intact)
        return 0;
    return outcome.brokenLine == 0 ? 2 : 1;
}

} // namespace ws::journal
