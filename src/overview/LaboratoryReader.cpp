/*
 * Reads the laboratory database for the overview page through the calls a station makes. It uses a
 * session naming the site database both ways and a station coded SCALE. read() first reads the
 * waiting counts, and only if they open does it go on to the holds, open batches and balance
 * checks. Whatever the database answers is gathered in messages, and note() turns it into a
 * problem naming the part that could not be read. Every result is stamped with the clock's time.
 */
#include "overview/LaboratoryReader.h"

#include "core/Laboratory.h"
#include "instruments/Catalogue.h"
#include "labdb/EmbeddedConnection.h"
#include "platform/Clock.h"

namespace ws::overview {

const QString LaboratoryReader::HoldsView = QStringLiteral("labrack.dbo.rack_status");
// Only racks that someone holds, with CURR_USER set, are listed. The nolock hint reads the view
// without waiting on other sessions' locks.
const QString LaboratoryReader::HoldsQuery = QStringLiteral(
    "select RACK_ID, RACK_DESC, CURR_USER, CURR_STATION, DATE_ACQUIRED from labrack.dbo.rack_status (nolock) "
    "where CURR_USER is not null");

namespace {

// The page reads the database the stations use, named both ways the records look it up.
core::Session sessionOn(const QString& connectString)
{
    core::Session session;
    session.ConnectString = connectString;
    session.SiteConnectString = connectString;
    return session;
}

} // namespace

LaboratoryReader::LaboratoryReader(const QString& connectString, db::ConnectionFactory& connections,
                                   const platform::Clock& clock)
    : clock(clock)
    , session(sessionOn(connectString))
    , db(session, messages, connections)
    , station{QStringLiteral("SCALE"), -1, core::LabCode, QString()}
    , rack(db, session, messages, clock, station)
    , batch(db, session, messages, [] { return qint16(-1); })
    , checks(db, session, clock, [] { return qint16(-1); })
{
}

LaboratoryState LaboratoryReader::read(const QStringList& instruments)
{
    LaboratoryState state;
    // The path is empty when the connection names no embedded database.
    state.embeddedPath = labdb::EmbeddedConnection::embeddedPath(session.SiteConnectString).value_or(QString());
    if (session.SiteConnectString.isEmpty()) {
        state.readAt = clock.now();
        state.problems.append(QStringLiteral("No laboratory database is named: site.ini has no connection under "
                                             "[database]."));
        return state;
    }
    // Every call starts from the site's connection, as at a station.
    session.ConnectString = session.SiteConnectString;
    // Messages left over from an earlier read are dropped, so they are not blamed on this one.
    messages.take();
    if (readWaiting(state)) {
        readHolds(state);
        readBatches(state);
        readChecks(instruments, state);
    }
    state.readAt = clock.now();
    return state;
}

void LaboratoryReader::note(LaboratoryState& state, const QString& part)
{
    // take() also empties the messages, so each part is blamed only for what was said since the
    // previous note.
    const QString said = messages.take();
    if (!said.isEmpty())
        state.problems.append(part + QStringLiteral(" could not be read. The database answered:\n") + said);
}

bool LaboratoryReader::readWaiting(LaboratoryState& state)
{
    db::Recordset counts = rack.Rack_Outstanding_Tests(true);
    // A recordset that does not open ends the whole read. state.read is set only after this check.
    if (!counts.isOpen()) {
        note(state, QStringLiteral("The laboratory database"));
        return false;
    }
    state.read = true;
    for (; !counts.eof(); counts.moveNext()) {
        LaboratoryState::Waiting group;
        group.testGroup = counts.text(QStringLiteral("TEST_GROUP")).trimmed();
        group.samples = counts.field(QStringLiteral("TOBEWEIGHED")).toInt();
        state.waiting.append(group);
    }
    counts.close();
    note(state, QStringLiteral("The counts of the test groups"));
    // held is shared by all groups, so a rack listed under two test groups gives a single hold.
    QSet<QString> held;
    for (LaboratoryState::Waiting& group : state.waiting)
        readGroup(group, state, held);
    return true;
}

void LaboratoryReader::readGroup(LaboratoryState::Waiting& group, LaboratoryState& state, QSet<QString>& held)
{
    db::Recordset priorities = rack.Get_Rack_Priority(station.Lab_Code, group.testGroup);
    for (; !priorities.eof(); priorities.moveNext()) {
        const QString word = priorities.text(QStringLiteral("PRIORITY")).trimmed().toUpper();
        const bool counted = priorities.hasField(QStringLiteral("SAMPLE_COUNT"));
        // This stays true only while every row carries SAMPLE_COUNT. A priority without a count is
        // stored as -1.
        group.priorityCounted = group.priorityCounted && counted;
        group.priority.insert(word, counted ? priorities.field(QStringLiteral("SAMPLE_COUNT")).toInt() : -1);
    }
    priorities.close();
    note(state, QStringLiteral("The priorities of %1").arg(group.testGroup));

    db::Recordset racks = rack.Get_Samples(group.testGroup, QString());
    // This records whether the recordset has the column at all, so an invalid oldest can mean
    // either an unknown time or no rows.
    group.oldestGiven = racks.hasField(QStringLiteral("RECEIVED_DATETIME"));
    for (; !racks.eof(); racks.moveNext()) {
        ++group.racks;
        const QDateTime received = racks.date(QStringLiteral("RECEIVED_DATETIME"));
        // The earliest valid receipt is kept. For example, rows at 09:00, one invalid and 08:30
        // leave 08:30.
        if (received.isValid() && (!group.oldest.isValid() || received < group.oldest))
            group.oldest = received;
        const QString id = racks.text(QStringLiteral("RACK_ID")).trimmed();
        const QString holder = racks.text(QStringLiteral("CURR_USER")).trimmed();
        if (holder.isEmpty() || held.contains(id))
            continue;
        held.insert(id);
        // These holds carry no acquisition time. readHolds replaces them all when the view can be
        // read.
        state.holds.append({id, racks.text(QStringLiteral("RACK_DESC")).trimmed(), holder,
                            racks.text(QStringLiteral("CURR_STATION")).trimmed(), QDateTime()});
    }
    racks.close();
    note(state, QStringLiteral("The waiting racks of %1").arg(group.testGroup));
}

void LaboratoryReader::readHolds(LaboratoryState& state)
{
    db::Recordset rows = db.Get_Recordset(HoldsQuery, true);
    if (!rows.isOpen()) {
        // When the view cannot be read, its message is kept apart from the problems, and the holds
        // found on the waiting racks remain.
        state.holdsMissing = messages.take();
        return;
    }
    state.allHolds = true;
    state.holds.clear();
    for (; !rows.eof(); rows.moveNext()) {
        state.holds.append({rows.text(QStringLiteral("RACK_ID")).trimmed(), rows.text(QStringLiteral("RACK_DESC")).trimmed(),
                            rows.text(QStringLiteral("CURR_USER")).trimmed(),
                            rows.text(QStringLiteral("CURR_STATION")).trimmed(),
                            rows.date(QStringLiteral("DATE_ACQUIRED"))});
    }
    rows.close();
    note(state, QStringLiteral("The racks held"));
}

void LaboratoryReader::readBatches(LaboratoryState& state)
{
    QStringList groups;
    // Each test group of the catalogue is asked once, in catalogue order, however many instruments
    // share it.
    for (const instruments::Instrument* instrument : instruments::Catalogue::all()) {
        if (!groups.contains(instrument->testGroup))
            groups.append(instrument->testGroup);
    }
    for (const QString& group : groups) {
        db::Recordset rows = batch.get_active_batch(group);
        for (; !rows.eof(); rows.moveNext()) {
            LaboratoryState::Batch open;
            open.instrument = rows.text(QStringLiteral("INSTRUMENT_ID")).trimmed();
            open.batch = rows.text(QStringLiteral("BATCH")).trimmed();
            open.testGroup = group;
            if (rows.hasField(QStringLiteral("SAMPLE_COUNT")))
                open.filled = rows.field(QStringLiteral("SAMPLE_COUNT")).toInt();
            const instruments::Instrument* instrument = instruments::Catalogue::forCode(open.instrument);
            // An instrument code the catalogue does not know gets a capacity of 0.
            open.capacity = instrument ? instrument->capacity : 0;
            open.opened = rows.date(QStringLiteral("DATE_CREATED"));
            open.employee = rows.text(QStringLiteral("EMP_NUM")).trimmed();
            state.batches.append(open);
        }
        rows.close();
        note(state, QStringLiteral("The open batches of %1").arg(group));
    }
}

void LaboratoryReader::readChecks(const QStringList& instruments, LaboratoryState& state)
{
    for (const QString& instrument : instruments) {
        // The answer is taken from the session fields right after this call.
        checks.Check_Required(instrument);
        const QString said = messages.take();
        // Any message counts as a failure for that balance: no check entry is added, and the next
        // balance is still asked.
        if (!said.isEmpty()) {
            state.problems.append(QStringLiteral("Whether balance %1 was verified today could not be read. The "
                                                 "database answered:\n%2").arg(instrument, said));
            continue;
        }
        LaboratoryState::Check check{instrument, session.StdCheck_Required, QDateTime()};
        // The verification time is filled in only when the session says the balance was verified
        // today; otherwise it stays invalid.
        if (session.StdCheck_Today)
            check.today = session.Last_Verification_Date.toDateTime();
        state.checks.append(check);
    }
}

} // namespace ws::overview
