#pragma once

#include "journal/Journal.h"
#include "platform/ManualClock.h"
#include "support/ScriptedDialogs.h"

#include <array>

namespace ws::support {

// A station's weighing journal written by the journal's own writer, each record with the fields
// the station puts in every record (its balance, the operator, the test group and rack shown):
// for the tests and benchmarks of what reads the stations' journals.
class StationJournal {
public:
    StationJournal(const QString& folder, const QString& host, const QString& instrument, const QDateTime& start);

    platform::ManualClock clock;

    void at(const QTime& time);
    void login(const QString& employee, const QString& name);
    void logout();
    void sleep();
    void programEnd();
    void takeRack(const QString& rack, const QString& testGroup);
    void giveRackBack();
    // Another station took the rack in the same name: this one left it to that station.
    void rackTakenOver();
    // A verification with the readings of the 2 g, 10 g and 100 g standards against tolerances
    // of 0.003, 0.005 and 0.02 g; recorded "yes", "no" or "failed".
    void verify(const std::array<QString, 3>& readings, bool passed, const QString& recorded = QStringLiteral("yes"));
    // A weighing of the rack's test group: outcome "saved", "refused" or "cancelled".
    void weigh(const QString& outcome, const QString& weight = QStringLiteral("1.500"));
    void balanceSilent();

    QString file() const;

private:
    void write(journal::JournalRecord record);
    void leaveRack(const QString& event);

    ScriptedDialogs dialogs;
    journal::Journal journal;
    QString instrument;
    QString employee;
    QString name;
    QString testGroup;
    QString rack;
};

} // namespace ws::support
