#pragma once

#include "journal/VerificationHistory.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class QJsonObject;

namespace ws::overview {

// What one station's journal says of its day, from the day's records in the order written: who
// is at the station, the rack it holds, its balance verifications, its weighings and the
// balance's silences.
class StationDay {
public:
    enum class Presence { Unknown, LoggedIn, Asleep, LoggedOut, Ended };

    struct Weighing {
        QDateTime time;
        QString testGroup;
    };

    void add(const QJsonObject& record);

    int records() const { return count; }
    QString station() const { return host; }
    QString instrument() const { return balance; }
    QDateTime lastRecord() const { return last; }
    QString lastEvent() const { return lastKind; }

    Presence presence() const { return state; }
    // The employee logged in (or last logged in before a sleep or logout): number and name.
    QString employee() const { return who; }
    QString employeeName() const { return whoName; }

    // The rack taken and not given back, "" for none; when and by whom it was taken.
    QString rack() const { return heldRack; }
    QDateTime rackSince() const { return heldSince; }
    QString rackEmployee() const { return heldBy; }
    QString rackEmployeeName() const { return heldByName; }

    // The day's last balance verification, and how many of the day's checks failed.
    const std::optional<journal::VerificationHistory::Check>& lastCheck() const { return check; }
    int failedChecks() const { return failed; }

    const QList<Weighing>& saved() const { return weighings; }
    int savedSince(const QDateTime& time) const;
    int refused() const { return refusals; }
    int silences() const { return silent; }

    // The names of the employees the records name, by employee number.
    const QHash<QString, QString>& employeeNames() const { return names; }

    // A record's time in the laboratory's local time.
    static QDateTime timeOf(const QJsonObject& record);

private:
    int count = 0;
    QString host;
    QString balance;
    QDateTime last;
    QString lastKind;
    Presence state = Presence::Unknown;
    QString who;
    QString whoName;
    QString heldRack;
    QDateTime heldSince;
    QString heldBy;
    QString heldByName;
    std::optional<journal::VerificationHistory::Check> check;
    int failed = 0;
    QList<Weighing> weighings;
    int refusals = 0;
    int silent = 0;
    QHash<QString, QString> names;
};

} // namespace ws::overview
