/*
 * Writes a station's journal through journal::Journal with a manual clock, so tests can lay out a
 * day of records at chosen times. The event methods keep the session fields (employee, name, rack,
 * test group) in step with the events: login sets the operator before its record, while logout and
 * leaving a rack clear their fields after theirs, so each record carries what was in effect as it
 * happened. write puts these fields into every record ahead of the event's own fields.
 */
#include "support/StationJournal.h"

#include "journal/JournalEvent.h"

#include <cmath>

namespace ws::support {

using journal::JournalEvent;
using journal::JournalRecord;

StationJournal::StationJournal(const QString& folder, const QString& host, const QString& instrument,
                               const QDateTime& start)
    : clock(start)
    , journal(folder, clock, host, dialogs)
    , instrument(instrument)
{
}

void StationJournal::at(const QTime& time)
{
    // Only the time of day changes and the date stays, so an earlier time goes back within the
    // same day.
    clock.setNow(QDateTime(clock.now().date(), time));
}

QString StationJournal::file() const
{
    // The file follows whatever date the clock is on at the moment of the call.
    return journal.fileFor(clock.now().date());
}

void StationJournal::write(JournalRecord record)
{
    // A fresh record of the same event: the station's fields are set first, then the caller's
    // fields are copied after them in their own order.
    JournalRecord stamped(record.event());
    stamped.set("instrument", instrument).set("employee", employee).set("employee name", name);
    stamped.set("test group", testGroup).set("rack", rack);
    for (const auto& field : record.fields())
        stamped.set(field.first, field.second);
    journal.append(stamped);
}

void StationJournal::login(const QString& number, const QString& fullName)
{
    employee = number;
    name = fullName;
    write(JournalRecord(JournalEvent::Login));
}

void StationJournal::logout()
{
    // The Logout record still names the operator, since the fields are cleared only after it is
    // written.
    write(JournalRecord(JournalEvent::Logout));
    employee.clear();
    name.clear();
}

void StationJournal::sleep()
{
    write(JournalRecord(JournalEvent::Sleep));
}

void StationJournal::programEnd()
{
    write(JournalRecord(JournalEvent::ProgramEnd));
}

void StationJournal::takeRack(const QString& held, const QString& group)
{
    rack = held;
    testGroup = group;
    write(JournalRecord(JournalEvent::RackTaken));
}

void StationJournal::giveRackBack()
{
    leaveRack(JournalEvent::RackGivenBack);
}

void StationJournal::rackTakenOver()
{
    leaveRack(JournalEvent::RackTakenOver);
}

void StationJournal::leaveRack(const QString& event)
{
    write(JournalRecord(event));
    // Only rack is cleared; testGroup keeps its value, so later records still show it until the
    // next takeRack.
    rack.clear();
}

void StationJournal::verify(const std::array<QString, 3>& readings, bool passed, const QString& recorded)
{
    // Tolerances in grams, in the order of Standards and Nominals.
    static const QString tolerances[3] = {"0.003", "0.005", "0.02"};
    JournalRecord record(JournalEvent::Verification);
    for (int i = 0; i < 3; ++i) {
        const QString standard = JournalEvent::Standards[i];
        // Example: with a nominal of 10 and a tolerance of 0.005, a reading of "10.004" deviates
        // by 0.004 and is PASS, while "10.006" deviates by 0.006 and is FAIL.
        const double deviation = readings[i].toDouble() - JournalEvent::Nominals[i];
        record.set(standard + " nominal", QString::number(JournalEvent::Nominals[i]));
        record.set(standard + " tolerance", tolerances[i]).set(standard + " reading", readings[i]);
        record.set(standard + " result", std::abs(deviation) <= tolerances[i].toDouble() ? "PASS" : "FAIL");
    }
    // The overall result comes from passed, not from the three per-standard results, so a record
    // can show parts that disagree with it.
    record.set("result", passed ? "PASS" : "FAIL").set("recorded", recorded);
    write(record);
}

void StationJournal::weigh(const QString& outcome, const QString& weight)
{
    JournalRecord record(JournalEvent::Weighing);
    // Position, sample and run are fixed. The balance line embeds the weight, so "1.500" gives "S
    // S      1.500 g" followed by CR LF.
    record.set("position", "5").set("sample", "00101005").set("sample type", "SAMPLE").set("run", "1");
    record.set("balance line", "S S      " + weight + " g\r\n").set("reading", weight);
    // A weight is saved only for "saved", and a message is written only for "refused"; both are
    // empty otherwise.
    record.set("weight saved", outcome == QLatin1String("saved") ? weight : QString());
    record.set("batch", "").set("batch id", "").set("batch position", "").set("outcome", outcome);
    record.set("message", outcome == QLatin1String("refused") ? QStringLiteral("The weight was refused.") : QString());
    write(record);
}

void StationJournal::balanceSilent()
{
    JournalRecord record(JournalEvent::BalanceSilent);
    // The detail is always the same device name.
    record.set("detail", "/dev/ttyS0");
    write(record);
}

} // namespace ws::support
