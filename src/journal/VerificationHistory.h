#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QJsonObject;

namespace ws::journal {

// The balance verifications a journal holds: each check with its three readings.
class VerificationHistory {
public:
    struct Reading {
        double nominal = 0;
        double tolerance = 0;
        double weight = 0;
        bool measured = false; // false when the check ended before this standard
        bool passed = false;
        double deviation() const { return weight - nominal; }
    };
    struct Check {
        QDateTime time;
        QString instrument;
        QString employee;
        bool passed = false;
        QString recorded; // "yes", "no" or "failed"
        std::array<Reading, 3> readings;
    };

    // The check a "verification" record holds.
    static Check checkOf(const QJsonObject& record);

    // Reads the "verification" records of journal lines; lines that are not records are passed over.
    void readText(const QByteArray& content);
    // Reads every journal file of a folder whose day lies in [first, last].
    QStringList readFolder(const QString& folder, const QDate& first, const QDate& last);

    // Keeps only the checks of one instrument ("" keeps all).
    void keepInstrument(const QString& instrument);
    const QList<Check>& checks() const { return all; }

private:
    QList<Check> all;
};

} // namespace ws::journal
