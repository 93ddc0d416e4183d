/*
 * Folds one station's journal records, fed in written order through add(), into a running summary
 * of its day. Each record overwrites the last-seen station, instrument, time and event. Its event
 * kind then moves the presence state, the held rack, the latest verification or the weighing
 * tallies. Later records win over earlier ones, so the order of calls decides the result.
 */
#include "overview/StationDay.h"

#include "journal/JournalEvent.h"

#include <QJsonObject>

#include <algorithm>

namespace ws::overview {

namespace {

using journal::JournalEvent;

// A missing or non-text field comes back as an empty string through QJsonValue::toString.
QString textOf(const QJsonObject& record, const char* name)
{
    return record.value(QLatin1String(name)).toString();
}

} // namespace

QDateTime StationDay::timeOf(const QJsonObject& record)
{
    // A time that does not parse gives an invalid QDateTime, which then goes into last, heldSince
    // or the weighing as it is.
    return QDateTime::fromString(textOf(record, "time"), Qt::ISODateWithMs).toLocalTime();
}

void StationDay::add(const QJsonObject& record)
{
    ++count;
    const QString event = textOf(record, "event");
    const QDateTime time = timeOf(record);
    host = textOf(record, "station");
    balance = textOf(record, "instrument");
    last = time;
    lastKind = event;
    const QString employee = textOf(record, "employee");
    const QString name = textOf(record, "employee name");
    // A number and name are kept only when both are present; a later record with the same number
    // replaces the name.
    if (!employee.isEmpty() && !name.isEmpty())
        names.insert(employee, name);

    if (event == JournalEvent::Login) {
        state = Presence::LoggedIn;
        who = employee;
        whoName = name;
    } else if (event == JournalEvent::Sleep) {
        state = Presence::Asleep;
    } else if (event == JournalEvent::Logout) {
        // Going to sleep logs the operator out as well: the station is still asleep.
        if (state != Presence::Asleep)
            state = Presence::LoggedOut;
    } else if (event == JournalEvent::ProgramEnd) {
        state = Presence::Ended;
    } else if (event == JournalEvent::RackTaken) {
        heldRack = textOf(record, "rack");
        heldSince = time;
        heldBy = employee;
        heldByName = name;
    } else if (event == JournalEvent::RackGivenBack || event == JournalEvent::RackTakenOver) {
        // Taken over, the rack is the other station's from then on.
        heldRack.clear();
        heldSince = QDateTime();
        heldBy.clear();
        heldByName.clear();
    } else if (event == JournalEvent::Verification) {
        // The check takes its time from the record. Each failed check adds to the day's count,
        // even when a later check passes.
        check = journal::VerificationHistory::checkOf(record);
        check->time = time;
        if (!check->passed)
            ++failed;
    } else if (event == JournalEvent::Weighing) {
        const QString outcome = textOf(record, "outcome");
        if (outcome == QLatin1String("saved"))
            weighings.append({time, textOf(record, "test group")});
        else if (outcome == QLatin1String("refused"))
            ++refusals;
    } else if (event == JournalEvent::BalanceSilent) {
        ++silent;
    }
}

int StationDay::savedSince(const QDateTime& time) const
{
    // Counts the weighings at or after the given time: saves at 9:00, 9:30 and 10:15 give 2 for a
    // time of 9:30.
    return int(std::count_if(weighings.cbegin(), weighings.cend(),
                             [&time](const Weighing& weighing) { return weighing.time >= time; }));
}

} // namespace ws::overview
