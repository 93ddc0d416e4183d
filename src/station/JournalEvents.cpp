/*
 * Turns the station's events into records of the weighing journal and appends them to run.journal.
 * entry stamps every record with the instrument, the operator and the current test group and rack.
 * Each public function then adds its own fields. work takes a snapshot of the selection when a
 * weighing starts. The weighing record takes its test group and rack from that snapshot, so it
 * describes the sample as it was at the start. messageMark and messagesSince go to the journal's
 * dialog count, so a caller can gather the messages shown during one weighing.
 */
#include "station/JournalEvents.h"

#include "core/Session.h"
#include "journal/Journal.h"
#include "journal/JournalEvent.h"
#include "racks/Rack.h"
#include "results/Employee.h"
#include "results/Weights.h"
#include "station/Services.h"

namespace ws::station {

using journal::JournalEvent;

JournalEvents::JournalEvents(Services& run)
    : run(run)
{
}

journal::JournalRecord JournalEvents::entry(const QString& event) const
{
    const core::Session& session = run.session;
    journal::JournalRecord record(event);
    record.set(QStringLiteral("instrument"), session.InstrumentID);
    // The operator counts only when an employee object exists and its number is positive.
    // Otherwise both employee fields are written empty.
    const bool loggedIn = session.oEmployee && session.oEmployee->Emp_Num > 0;
    record.set(QStringLiteral("employee"), loggedIn ? QString::number(session.oEmployee->Emp_Num) : QString());
    record.set(QStringLiteral("employee name"), loggedIn ? session.oEmployee->Full_name : QString());
    record.set(QStringLiteral("test group"), session.Curr_TestGroup);
    record.set(QStringLiteral("rack"), session.Curr_Rack ? session.Curr_Rack->Rack_Desc().trimmed() : QString());
    return record;
}

JournalEvents::Work JournalEvents::work() const
{
    const core::Session& session = run.session;
    const int index = session.Curr_PosIndex;
    // Curr_PosIndex is zero-based while Pos and the journal's position are one-based. For example,
    // index 4 reads Pos(5) and is written as "5". A negative index or no rack gives no position,
    // so run is left empty.
    const auto position = index >= 0 && session.Curr_Rack ? session.Curr_Rack->Pos(index + 1) : nullptr;
    Work work;
    work.testGroup = session.Curr_TestGroup;
    work.rack = session.Curr_Rack ? session.Curr_Rack->Rack_Desc().trimmed() : QString();
    work.position = index >= 0 ? QString::number(index + 1) : QString();
    work.sample = session.Curr_SampleId;
    work.sampleType = session.Curr_SampleType;
    work.run = position ? QString::number(position->Run_no()) : QString();
    work.batch = session.Curr_BatchName.toString().trimmed();
    work.batchId = session.Curr_BatchId.toString();
    work.batchPosition = session.Curr_BatchPos.toString();
    return work;
}

void JournalEvents::weighing(const Work& work, const QString& outcome, const QString& reading, const QString& line,
                             const QString& message, const QString& previous) const
{
    journal::JournalRecord record = entry(JournalEvent::Weighing);
    // Test group and rack are set again from the snapshot, which may differ from the live
    // selection that entry read.
    record.set(QStringLiteral("test group"), work.testGroup);
    record.set(QStringLiteral("rack"), work.rack);
    record.set(QStringLiteral("position"), work.position);
    record.set(QStringLiteral("sample"), work.sample);
    record.set(QStringLiteral("sample type"), work.sampleType);
    record.set(QStringLiteral("run"), work.run);
    record.set(QStringLiteral("balance line"), line);
    record.set(QStringLiteral("reading"), reading);
    const bool stored = outcome == Saved || outcome == HalfDone;
    // A weight is written as saved only for Saved and HalfDone, in the form Weights::storedText
    // gives it. Refused, cancelled and unknown outcomes keep the raw reading and leave this field
    // empty.
    record.set(QStringLiteral("weight saved"), stored ? results::Weights::storedText(reading) : QString());
    // The previous-weight field is written only when there was one, so first weighings carry no
    // such key.
    if (!previous.isEmpty())
        record.set(QStringLiteral("previous weight"), previous);
    record.set(QStringLiteral("batch"), work.batch);
    record.set(QStringLiteral("batch id"), work.batchId);
    record.set(QStringLiteral("batch position"), work.batchPosition);
    record.set(QStringLiteral("outcome"), outcome);
    record.set(QStringLiteral("message"), message);
    run.journal.append(record);
}

void JournalEvents::weighing(const QString& outcome, const QString& reading, const QString& line,
                             const QString& message) const
{
    // Takes the snapshot at call time, so this form suits outcomes known in the same step the
    // weighing began.
    weighing(work(), outcome, reading, line, message);
}

void JournalEvents::verificationStep(int index, const QString& tolerance, const QString& reading,
                                     const QString& line, const QString& result) const
{
    journal::JournalRecord record = entry(JournalEvent::VerificationStep);
    // index selects both the standard's name and its nominal, and is expected to be 0, 1 or 2.
    record.set(QStringLiteral("standard"), JournalEvent::Standards[index]);
    record.set(QStringLiteral("nominal"), QString::number(JournalEvent::Nominals[index]));
    record.set(QStringLiteral("tolerance"), tolerance);
    record.set(QStringLiteral("reading"), reading);
    record.set(QStringLiteral("balance line"), line);
    record.set(QStringLiteral("result"), result);
    run.journal.append(record);
}

void JournalEvents::verification(const QString& result, const QString& recorded,
                                 const std::array<QString, 3>& tolerances, const std::array<QString, 3>& readings,
                                 const std::array<QString, 3>& results) const
{
    journal::JournalRecord record = entry(JournalEvent::Verification);
    for (int i = 0; i < 3; ++i) {
        const QString& name = JournalEvent::Standards[i];
        // Each key is prefixed by the standard's name, so one record holds all three standards
        // side by side. Unlike verificationStep, the readings here are trimmed.
        record.set(name + QStringLiteral(" nominal"), QString::number(JournalEvent::Nominals[i]));
        record.set(name + QStringLiteral(" tolerance"), tolerances[i]);
        record.set(name + QStringLiteral(" reading"), readings[i].trimmed());
        record.set(name + QStringLiteral(" result"), results[i]);
    }
    record.set(QStringLiteral("result"), result);
    record.set(QStringLiteral("recorded"), recorded);
    run.journal.append(record);
}

void JournalEvents::event(const QString& name, const QString& detail) const
{
    journal::JournalRecord record = entry(name);
    // With no detail the key is left out rather than written empty.
    if (!detail.isEmpty())
        record.set(QStringLiteral("detail"), detail);
    run.journal.append(record);
}

int JournalEvents::messageMark() const
{
    return run.journal.dialogs().shownCount();
}

QString JournalEvents::messagesSince(int mark) const
{
    return run.journal.dialogs().shownSince(mark);
}

} // namespace ws::station
