#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace ws::support {

// The records of the journal files of a folder, oldest file first, as JSON objects.
inline QList<QJsonObject> journalRecords(const QString& folder)
{
    QList<QJsonObject> records;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("journal-*.jsonl")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                records.append(QJsonDocument::fromJson(line).object());
        }
    }
    return records;
}

// The records of one event.
inline QList<QJsonObject> journalRecords(const QString& folder, const QString& event)
{
    QList<QJsonObject> chosen;
    for (const QJsonObject& record : journalRecords(folder)) {
        if (record.value(QStringLiteral("event")).toString() == event)
            chosen.append(record);
    }
    return chosen;
}

} // namespace ws::support
