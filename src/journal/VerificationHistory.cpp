/*
 * Collects the "verification" records of journal text into Checks kept sorted by time, reading one
 * file per day from a folder; keepInstrument then narrows the list in place. Reads add to the
 * list, so several readText or readFolder calls build one history.
 */
#include "journal/VerificationHistory.h"

#include "journal/Journal.h"
#include "journal/JournalEvent.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace ws::journal {

VerificationHistory::Check VerificationHistory::checkOf(const QJsonObject& record)
{
    const auto text = [&record](const QString& name) { return record.value(name).toString(); };
    VerificationHistory::Check check;
    check.time = QDateTime::fromString(text(QStringLiteral("time")), Qt::ISODateWithMs);
    check.instrument = text(QStringLiteral("instrument"));
    check.employee = text(QStringLiteral("employee name"));
    check.passed = text(QStringLiteral("result")) == QLatin1String("PASS");
    check.recorded = text(QStringLiteral("recorded"));
    for (int i = 0; i < 3; ++i) {
        const QString name = JournalEvent::Standards[i];
        VerificationHistory::Reading& reading = check.readings[i];
        reading.nominal = JournalEvent::Nominals[i];
        // Fields are named after the standard, such as "10g tolerance"; a missing or non-numeric
        // tolerance reads as 0.
        reading.tolerance = text(name + QStringLiteral(" tolerance")).toDouble();
        bool numeric = false;
        reading.weight = text(name + QStringLiteral(" reading")).trimmed().toDouble(&numeric);
        // An empty or non-numeric reading marks the standard as not measured.
        reading.measured = numeric;
        reading.passed = text(name + QStringLiteral(" result")) == QLatin1String("PASS");
    }
    return check;
}

void VerificationHistory::readText(const QByteArray& content)
{
    for (const QByteArray& line : content.split('\n')) {
        // A line that is not JSON, including the empty text after the last newline, gives an empty
        // object whose event matches nothing.
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value(QStringLiteral("event")).toString() == JournalEvent::Verification)
            all.append(checkOf(record));
    }
    // The whole list is resorted after each read; stable, so checks with equal times keep the
    // order they were read in.
    std::stable_sort(all.begin(), all.end(), [](const Check& a, const Check& b) { return a.time < b.time; });
}

QStringList VerificationHistory::readFolder(const QString& folder, const QDate& first, const QDate& last)
{
    QStringList read;
    const QDir dir(folder);
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        QFile file(dir.filePath(Journal::fileName(day)));
        // Days without a readable file are passed over; only the files opened are returned.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        readText(file.readAll());
        read.append(file.fileName());
    }
    return read;
}

void VerificationHistory::keepInstrument(const QString& instrument)
{
    if (instrument.isEmpty())
        return;
    all.removeIf([&instrument](const Check& check) { return check.instrument != instrument; });
}

} // namespace ws::journal
