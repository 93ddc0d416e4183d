/*
 * Builds the page's picture of the laboratory from one reading of the stations' journals and one
 * reading of the laboratory database, judged against the given moment. The constructor first
 * gathers the problems and notes on how old each reading is. It then makes one station row per
 * journal, tells apart rows that share a balance and computer, and collects employee names from
 * every journal. Last it fills waiting work, held racks, open batches and hourly throughput, in
 * that order. addHolds reads the station rows by the journal's index, so the rows must exist
 * first. Each state ends as a Verdict word with a tone, and times are written relative to now.
 */
#include "overview/Overview.h"

#include "overview/LaboratoryReader.h"
#include "overview/RackRelease.h"
#include "overview/VerificationMargin.h"

#include <QDir>
#include <QMap>

#include <algorithm>

namespace ws::overview {

namespace {

using Tone = Overview::Tone;
using Verdict = Overview::Verdict;

// What the database said longer ago than this many of the page's reloads is said to be old.
constexpr int StaleReloads = 3;

// Prefers the name and falls back to the number, so ("", "417") gives "employee 417"; both empty
// give an empty string.
QString byWhom(const QString& name, const QString& number)
{
    if (!name.isEmpty())
        return name;
    return number.isEmpty() ? QString() : QStringLiteral("employee %1").arg(number);
}

} // namespace

// This order is the column order on the page; words the database gives beyond these are appended
// after them by addWaiting.
const QStringList Overview::PriorityWords = {QStringLiteral("RUSH"), QStringLiteral("CRITICAL"),
                                             QStringLiteral("URGENT"), QStringLiteral("RETEST")};

Overview::Overview(const JournalFolders::Reading& journals, const LaboratoryState& laboratory,
                   const Settings& settings, const QDateTime& now)
    : now(now)
    , settings(settings)
    , journalsRead(journals.readAt)
    , laboratoryRead(laboratory.readAt)
    , priorityWords(PriorityWords)
{
    // Journal problems come before database problems; the notes below are prepended, so the
    // database note, prepended last, ends up first of all.
    problems = journals.problems + laboratory.problems;
    // Three reloads, with the period floored at 1 s so a zero or negative setting still gives a
    // positive threshold: 30 s reloads give 90 s.
    const qint64 staleSeconds = qint64(StaleReloads) * std::max(1, settings.refreshSeconds);
    if (!journalsRead.isValid())
        problems.prepend(QStringLiteral("The stations' journals are being read for the first time."));
    // Three cases: asked but never answered for longer than the threshold; not yet answered
    // (including never asked, when askedAt is invalid); answered, but longer ago than the
    // threshold.
    if (!laboratoryRead.isValid() && laboratory.askedAt.isValid() && laboratory.askedAt.secsTo(now) > staleSeconds)
        problems.prepend(QStringLiteral("The laboratory database has not answered since %1: it is still being asked.")
                             .arg(timeText(laboratory.askedAt)));
    else if (!laboratoryRead.isValid())
        problems.prepend(QStringLiteral("The laboratory database is being read for the first time."));
    else if (laboratoryRead.secsTo(now) > staleSeconds)
        problems.prepend(QStringLiteral("The laboratory database has not answered since %1: what is shown of it is "
                                        "from then.")
                             .arg(timeText(laboratoryRead)));
    // One row per journal, in the journals' order; addHolds relies on row i belonging to journal
    // i.
    for (const JournalFolders::Station& journal : journals.stations)
        stations.append(stationOf(journal, laboratory));
    // Stations with the same balance and computer are told apart by their folders.
    for (Station& station : stations) {
        // The count includes the station itself, so more than one means another row shares its
        // balance and computer.
        const auto same = std::count_if(stations.cbegin(), stations.cend(), [&station](const Station& other) {
            return other.instrument == station.instrument && other.host == station.host;
        });
        // Rows without an instrument are labelled just "Station", so they always get their folder
        // appended.
        if (same > 1 || station.instrument.isEmpty()) {
            const QString folder = QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(station.folder));
            station.label += folder;
            station.computer += folder;
        }
    }
    // Later journals replace earlier ones for the same key; the map is looked up by the employee
    // numbers the database gives.
    QHash<QString, QString> names;
    for (const JournalFolders::Station& journal : journals.stations)
        names.insert(journal.day.employeeNames());
    addWaiting(laboratory);
    addHolds(journals, laboratory, names);
    addBatches(laboratory, names);
    addThroughput(journals);
}

// Plain, and any value outside the four cases, falls through to "plain".
QString Overview::toneName(Tone tone)
{
    switch (tone) {
    case Tone::Good:
        return QStringLiteral("good");
    case Tone::Warning:
        return QStringLiteral("warning");
    case Tone::Bad:
        return QStringLiteral("bad");
    case Tone::Plain:
        break;
    }
    return QStringLiteral("plain");
}

// Converts to local time before comparing dates, so a time stored in another zone still counts as
// today when it is today locally.
QString Overview::timeText(const QDateTime& time) const
{
    if (!time.isValid())
        return QString();
    const QDateTime local = time.toLocalTime();
    if (local.date() == now.date())
        return local.toString(QStringLiteral("HH:mm"));
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString Overview::ageText(const QDateTime& time) const
{
    // Whole minutes, floored at 0 so a time after now says "0 min". For example, 200 minutes give
    // "3 h 20 min" and 1500 minutes give "1 d 1 h".
    const qint64 minutes = std::max<qint64>(0, time.secsTo(now) / 60);
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    if (minutes < 24 * 60)
        return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1 d %2 h").arg(minutes / (24 * 60)).arg(minutes / 60 % 24);
}

Overview::Station Overview::stationOf(const JournalFolders::Station& journal, const LaboratoryState& laboratory) const
{
    const StationDay& day = journal.day;
    Station station;
    station.folder = journal.folder;
    station.instrument = day.instrument();
    station.host = day.station();
    // The label says "instrument at computer"; computer may get the folder appended by the
    // constructor when rows collide.
    station.label = day.instrument().isEmpty() ? QStringLiteral("Station")
                                               : QStringLiteral("%1 at %2").arg(day.instrument(), day.station());
    station.computer = day.station();
    station.journal = journalVerdict(journal);
    // Alive only when journalVerdict said ALIVE, that is a record today within aliveMinutes.
    station.alive = station.journal.word == QLatin1String("ALIVE");
    station.presence = presenceVerdict(day);
    // For a station that is not alive, the login shown is only the last one its journal recorded.
    if (!station.alive && day.presence() == StationDay::Presence::LoggedIn)
        station.presence.detail += QStringLiteral(", when last heard");
    station.rack = day.rack();
    station.rackSince = day.rackSince();
    station.verification = verificationVerdict(journal, laboratory);
    // A journal with a problem that is not a break gives neither presence nor verification; a
    // broken journal keeps what was read before the break.
    if (!journal.problem.isEmpty() && !journal.broken) {
        const Verdict unknown{QStringLiteral("NOT KNOWN"), QStringLiteral("its journal cannot be read"), Tone::Warning};
        station.presence = unknown;
        station.verification = unknown;
    }
    // Counts come only from today's journal; for an older journal they stay zero.
    if (journal.today) {
        station.savedToday = int(day.saved().size());
        station.savedLastHour = day.savedSince(now.addSecs(-3600));
        station.refused = day.refused();
        station.silences = day.silences();
    }
    return station;
}

Verdict Overview::journalVerdict(const JournalFolders::Station& journal) const
{
    const StationDay& day = journal.day;
    // The order matters: read problems first, then an empty or old journal, then a program end,
    // and only then the time of the last record.
    if (!journal.problem.isEmpty() && !journal.broken)
        return {QStringLiteral("UNREADABLE"), journal.problem, Tone::Bad};
    if (journal.broken)
        return {QStringLiteral("JOURNAL BROKEN"),
                journal.problem + QStringLiteral(" What follows is from the lines before it."), Tone::Bad};
    if (day.records() == 0)
        return {QStringLiteral("QUIET"), QStringLiteral("its journal holds no record yet"), Tone::Warning};
    if (!journal.today)
        return {QStringLiteral("QUIET"), QStringLiteral("no record today; last record %1").arg(timeText(day.lastRecord())),
                Tone::Warning};
    if (day.presence() == StationDay::Presence::Ended)
        return {QStringLiteral("ENDED"), QStringLiteral("the program ended at %1").arg(timeText(day.lastRecord())),
                Tone::Plain};
    // aliveMinutes is a double; the product is truncated to whole seconds, so 2.5 gives 150 s.
    // With 10, a record 9 minutes old is ALIVE and one 11 minutes old is QUIET.
    if (day.lastRecord().secsTo(now) <= qint64(settings.aliveMinutes * 60))
        return {QStringLiteral("ALIVE"), QStringLiteral("last record %1").arg(timeText(day.lastRecord())), Tone::Good};
    return {QStringLiteral("QUIET"), QStringLiteral("since %1").arg(timeText(day.lastRecord())), Tone::Warning};
}

Verdict Overview::presenceVerdict(const StationDay& day)
{
    // When logged in, the person is the verdict's word and the number goes in the detail only when
    // known.
    const QString who = byWhom(day.employeeName(), day.employee());
    switch (day.presence()) {
    case StationDay::Presence::LoggedIn:
        return {who, day.employee().isEmpty() ? QString() : QStringLiteral("employee %1").arg(day.employee()),
                Tone::Plain};
    case StationDay::Presence::Asleep:
        return {QStringLiteral("ASLEEP"), who.isEmpty() ? QString() : QStringLiteral("last: %1").arg(who), Tone::Plain};
    case StationDay::Presence::LoggedOut:
        return {QStringLiteral("LOGGED OUT"), who.isEmpty() ? QString() : QStringLiteral("last: %1").arg(who),
                Tone::Plain};
    case StationDay::Presence::Ended:
        return {QStringLiteral("NOBODY"), QStringLiteral("the program ended"), Tone::Plain};
    // Unknown, and any value outside the cases, ends as NOBODY after the switch.
    case StationDay::Presence::Unknown:
        break;
    }
    return {QStringLiteral("NOBODY"), QStringLiteral("no login in this journal"), Tone::Plain};
}

Verdict Overview::verificationVerdict(const JournalFolders::Station& journal, const LaboratoryState& laboratory) const
{
    const auto& check = journal.day.lastCheck();
    // The journal's own check from today wins; the database's record is asked only when the
    // journal has none from today.
    if (journal.today && check && check->time.date() == now.date()) {
        const QString when = QStringLiteral("at %1 by %2").arg(timeText(check->time), check->employee);
        QString before;
        // failedChecks includes the last check when it failed, so that one is not counted again:
        // with the last failed and 2 failures in all, the text says 2; with only that one failure,
        // nothing is added.
        if (journal.day.failedChecks() > (check->passed ? 0 : 1))
            before = QStringLiteral("; %1 failed check(s) today").arg(journal.day.failedChecks());
        if (!check->passed)
            return {QStringLiteral("FAILED"), when + before + QStringLiteral("; not verified since"), Tone::Bad};
        if (check->recorded == QLatin1String("failed"))
            return {QStringLiteral("PASSED, NOT RECORDED"),
                    when + QStringLiteral("; the laboratory database refused to record it") + before, Tone::Warning};
        const QStringList near = VerificationMargin::nearLimit(*check);
        if (!near.isEmpty())
            return {QStringLiteral("PASSED NEAR LIMIT"),
                    when + QStringLiteral("; values near the limit: %1").arg(near.join(QStringLiteral(", "))) + before,
                    Tone::Warning};
        return {QStringLiteral("PASSED"), when + before, Tone::Good};
    }
    // The first database record for the same instrument with a time today gives PASSED; without
    // one the balance is MISSING.
    for (const LaboratoryState::Check& recorded : laboratory.checks) {
        if (recorded.instrument == journal.day.instrument() && recorded.today.isValid())
            return {QStringLiteral("PASSED"),
                    QStringLiteral("at %1 (the laboratory database's record)").arg(timeText(recorded.today)),
                    Tone::Good};
    }
    return {QStringLiteral("MISSING"), QStringLiteral("not verified today"), Tone::Bad};
}

void Overview::addWaiting(const LaboratoryState& laboratory)
{
    waitingRead = laboratory.read;
    for (const LaboratoryState::Waiting& group : laboratory.waiting) {
        // First pass: every word but NORMAL, from any group, joins the columns, so all rows share
        // the same priority columns.
        for (const QString& word : group.priority.keys()) {
            if (word != QLatin1String("NORMAL") && !priorityWords.contains(word))
                priorityWords.append(word);
        }
    }
    for (const LaboratoryState::Waiting& group : laboratory.waiting) {
        Waiting row{group.testGroup, group.samples, {}, -1, group.racks, group.oldest};
        int counted = 0;
        for (const QString& word : std::as_const(priorityWords)) {
            // A word a group lacks counts 0; a -1 (no count given) is kept in the row but is not
            // added to counted.
            const int count = group.priority.value(word, 0);
            row.priority.append(count);
            counted += std::max(0, count);
        }
        // normal stays -1 unless every priority came with its count. It is then the NORMAL count
        // when given, else the rest: 20 samples with RUSH 3 and URGENT 2 give 15, never below 0.
        if (group.priorityCounted)
            row.normal = group.priority.contains(QStringLiteral("NORMAL")) ? group.priority.value(QStringLiteral("NORMAL"))
                                                                            : std::max(0, group.samples - counted);
        waiting.append(row);
    }
}

void Overview::addHolds(const JournalFolders::Reading& journals, const LaboratoryState& laboratory,
                        const QHash<QString, QString>& names)
{
    // Joins one rack's database hold with the journal that holds it; holder and stationCode keep
    // the raw number and code for the release command.
    struct Known {
        Hold hold;
        QString holder;
        QString stationCode;
        int station = -1; // the station row whose journal holds it
    };
    QList<Known> known;
    const auto find = [&known](const QString& rack) {
        return std::find_if(known.begin(), known.end(), [&rack](const Known& entry) {
            // Racks are matched by their description, ignoring case, not by rackId, since journals
            // give only the description.
            return entry.hold.rack.compare(rack, Qt::CaseInsensitive) == 0;
        });
    };
    for (const LaboratoryState::Hold& hold : laboratory.holds) {
        // The station text is replaced when a journal read here holds the same rack.
        const Hold row{hold.rackId, hold.rack, byWhom(names.value(hold.employee), hold.employee),
                       QStringLiteral("station code %1, no journal read here").arg(hold.station), hold.since, {}, {}};
        known.append({row, hold.employee, hold.station, -1});
    }
    for (int i = 0; i < journals.stations.size(); ++i) {
        const StationDay& day = journals.stations.at(i).day;
        if (day.rack().isEmpty())
            continue;
        auto entry = find(day.rack());
        if (entry == known.end()) {
            // The database's full list does not have it: the rack has been given back since.
            if (laboratory.allHolds)
                continue;
            known.append({Hold{QString(), day.rack(), QString(), QString(), QDateTime(), {}, {}}, day.rackEmployee(),
                          QStringLiteral("SCALE"), i});
            entry = known.end() - 1;
        }
        entry->station = i;
        entry->hold.station = stations.at(i).label;
        entry->hold.employee = byWhom(day.rackEmployeeName(), entry->holder);
        // The database's time is kept when it gave one; the journal's only fills a gap, and
        // likewise for the holder.
        if (!entry->hold.since.isValid())
            entry->hold.since = day.rackSince();
        if (entry->holder.isEmpty())
            entry->holder = day.rackEmployee();
    }
    for (Known& entry : known) {
        Hold& hold = entry.hold;
        // The mark uses the journal word in lower case, e.g. "its station is quiet".
        if (entry.station >= 0 && !stations.at(entry.station).alive)
            hold.marks.append(QStringLiteral("its station is %1").arg(stations.at(entry.station).journal.word.toLower()));
        if (hold.since.isValid() && hold.since.secsTo(now) > qint64(settings.holdMinutes) * 60)
            hold.marks.append(QStringLiteral("held longer than %1 min").arg(settings.holdMinutes));
        // A release command is given only for a rack with at least one mark.
        if (!hold.marks.isEmpty())
            hold.release = RackRelease::command(laboratory.embeddedPath, hold.rackId, hold.rack, entry.holder,
                                                entry.stationCode);
        holds.append(hold);
    }
    // Not read: the list is the journals' alone. Read without the view: the note names the view
    // and quotes the database's answer.
    if (!laboratory.read)
        holdsNote = QStringLiteral("The laboratory database was not read: these are the racks the stations' journals "
                                   "say are held.");
    else if (!laboratory.allHolds)
        holdsNote = QStringLiteral("Racks held without samples waiting to be weighed, and since when a rack is held "
                                   "by a station whose journal is not read here, are not shown: the laboratory "
                                   "database has no view %1 (see the deployment guide, \"The overview page\"). It "
                                   "answered: %2")
                        .arg(LaboratoryReader::HoldsView, laboratory.holdsMissing);
}

void Overview::addBatches(const LaboratoryState& laboratory, const QHash<QString, QString>& names)
{
    // Mirrors laboratory.read so the page can tell an empty list from one never read.
    batchesRead = laboratory.read;
    for (const LaboratoryState::Batch& open : laboratory.batches) {
        batches.append({open.instrument, open.batch, open.testGroup, open.filled, open.capacity, open.opened,
                        byWhom(names.value(open.employee), open.employee)});
    }
}

void Overview::addThroughput(const JournalFolders::Reading& journals)
{
    QMap<QString, QMap<int, int>> perGroup;
    // Starts at the current hour, so the earliest hour is never after now.
    int first = now.time().hour();
    for (const JournalFolders::Station& journal : journals.stations) {
        if (!journal.today)
            continue;
        for (const StationDay::Weighing& weighing : journal.day.saved()) {
            // Only today's weighings count, even from a journal marked as today.
            if (weighing.time.date() != now.date())
                continue;
            const int hour = weighing.time.time().hour();
            perGroup[weighing.testGroup][hour] += 1;
            first = std::min(first, hour);
        }
    }
    // A morning's worth of hours at least, so that one hour's bar does not fill the chart.
    throughput.firstHour = std::min(first, std::max(0, now.time().hour() - 7));
    throughput.lastHour = now.time().hour();
    // QMap iterates test groups in sorted order; each list has lastHour - firstHour + 1 entries,
    // with 0 for hours without weighings.
    for (auto group = perGroup.cbegin(); group != perGroup.cend(); ++group) {
        throughput.testGroups.append(group.key());
        QList<int> counts;
        for (int hour = throughput.firstHour; hour <= throughput.lastHour; ++hour)
            counts.append(group.value().value(hour, 0));
        throughput.counts.append(counts);
    }
}

} // namespace ws::overview
