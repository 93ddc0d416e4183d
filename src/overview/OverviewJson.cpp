/*
 * Turns an Overview into the page's JSON document: one object with the times of the readings, the
 * problems, and one section per table. Times become the journal's local time text. Unknown times
 * and counts become null. The waiting and batches sections are null as a whole when the database
 * was not read, so the page can tell "not read" from "none".
 */
#include "overview/OverviewJson.h"

#include "journal/Journal.h"

#include <QJsonArray>

namespace ws::overview {

namespace {

// An invalid time becomes null; any other is converted to local time before it is formatted.
QJsonValue timeValue(const QDateTime& time)
{
    return time.isValid() ? QJsonValue(journal::Journal::timeText(time.toLocalTime())) : QJsonValue();
}

// Negative counts mean "not known" and become null; 0 stays 0.
QJsonValue countValue(int count)
{
    return count < 0 ? QJsonValue() : QJsonValue(count);
}

QJsonObject verdict(const Overview::Verdict& verdict)
{
    return {{"word", verdict.word}, {"detail", verdict.detail}, {"tone", Overview::toneName(verdict.tone)}};
}

QJsonArray stations(const Overview& overview)
{
    QJsonArray out;
    for (const Overview::Station& station : overview.stations) {
        // The "computer" key carries the host alone, not the computer text with its folder
        // appended.
        out.append(QJsonObject{{"label", station.label},
                               {"folder", station.folder},
                               {"instrument", station.instrument},
                               {"computer", station.host},
                               {"alive", station.alive},
                               {"journal", verdict(station.journal)},
                               {"presence", verdict(station.presence)},
                               {"rack", station.rack},
                               {"rackSince", timeValue(station.rackSince)},
                               {"verification", verdict(station.verification)},
                               {"weighedToday", station.savedToday},
                               {"weighedLastHour", station.savedLastHour},
                               {"refused", station.refused},
                               {"balanceSilences", station.silences}});
    }
    return out;
}

QJsonValue waiting(const Overview& overview)
{
    if (!overview.waitingRead)
        return QJsonValue();
    QJsonArray out;
    for (const Overview::Waiting& row : overview.waiting) {
        QJsonObject priorities;
        // Counts line up with priorityWords by index, since addWaiting appends one count per word;
        // "normal" is added after them, null when not known.
        for (int i = 0; i < row.priority.size(); ++i)
            priorities.insert(overview.priorityWords.at(i), countValue(row.priority.at(i)));
        priorities.insert(QStringLiteral("normal"), countValue(row.normal));
        out.append(QJsonObject{{"testGroup", row.testGroup},
                               {"samples", row.samples},
                               {"byPriority", priorities},
                               {"oldestReceived", timeValue(row.oldest)},
                               {"racks", row.racks}});
    }
    return out;
}

QJsonObject holds(const Overview& overview)
{
    QJsonArray racks;
    for (const Overview::Hold& hold : overview.holds) {
        racks.append(QJsonObject{{"rack", hold.rack},
                                 {"rackId", hold.rackId},
                                 {"employee", hold.employee},
                                 {"station", hold.station},
                                 {"since", timeValue(hold.since)},
                                 {"marks", QJsonArray::fromStringList(hold.marks)},
                                 {"release", hold.release}});
    }
    // The note is an empty string when the list leaves nothing out.
    return {{"racks", racks}, {"note", overview.holdsNote}};
}

QJsonValue batches(const Overview& overview)
{
    if (!overview.batchesRead)
        return QJsonValue();
    QJsonArray out;
    for (const Overview::Batch& batch : overview.batches) {
        // A capacity of 0 means not known and becomes null, as does a filled count of -1.
        out.append(QJsonObject{{"instrument", batch.instrument},
                               {"batch", batch.batch},
                               {"testGroup", batch.testGroup},
                               {"filled", countValue(batch.filled)},
                               {"capacity", batch.capacity > 0 ? QJsonValue(batch.capacity) : QJsonValue()},
                               {"opened", timeValue(batch.opened)},
                               {"by", batch.employee}});
    }
    return out;
}

QJsonObject throughput(const Overview& overview)
{
    QJsonObject groups;
    // List i of counts belongs to test group i; each becomes an array of counts from firstHour to
    // lastHour.
    for (int i = 0; i < overview.throughput.testGroups.size(); ++i) {
        QJsonArray counts;
        for (int count : overview.throughput.counts.at(i))
            counts.append(count);
        groups.insert(overview.throughput.testGroups.at(i), counts);
    }
    return {{"firstHour", overview.throughput.firstHour},
            {"lastHour", overview.throughput.lastHour},
            {"weighingsPerHour", groups}};
}

} // namespace

QJsonObject OverviewJson::document(const Overview& overview)
{
    return {{"time", timeValue(overview.now)},
            {"journalsRead", timeValue(overview.journalsRead)},
            {"laboratoryRead", timeValue(overview.laboratoryRead)},
            {"problems", QJsonArray::fromStringList(overview.problems)},
            {"stations", stations(overview)},
            {"waiting", waiting(overview)},
            {"racksHeld", holds(overview)},
            {"openBatches", batches(overview)},
            {"throughput", throughput(overview)}};
}

} // namespace ws::overview
