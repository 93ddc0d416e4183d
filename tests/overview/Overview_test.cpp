/*
 * Tests Overview, which combines what JournalFolders reads from the station journals with a
 * LaboratoryState into one page's worth of facts. Those facts are words and details per station,
 * weighing counts, hourly throughput, rack holds, waiting work and problems. The fixture writes
 * StationJournal files into one subfolder per station of a temporary folder. overviewAt reads
 * every folder afresh at a chosen moment and builds the Overview from it. Every record time is set
 * with at() on one fixed day, so each expected text depends only on the moment passed in.
 */
#include "overview/JournalFolders.h"
#include "overview/Overview.h"
#include "support/StationJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using ws::overview::JournalFolders;
using ws::overview::LaboratoryState;
using ws::overview::Overview;
using ws::support::StationJournal;

namespace {

// A fixed day keeps the dated texts predictable; the day before it is 2026-11-30, as one test
// expects.
const QDate Today(2026, 12, 1);

QDateTime today(int hour, int minute)
{
    return QDateTime(Today, QTime(hour, minute));
}

// The stations' journals in a folder of station folders, read as the page reads them.
class OverviewTest : public ::testing::Test {
protected:
    // Creates the station folder and a journal whose host is "scale-" plus the folder name, which
    // later appears as "BAL01 at scale-one". Each journal is held by unique_ptr, so the returned
    // reference stays valid when more stations are added.
    StationJournal& station(const QString& folder, const QString& instrument = QStringLiteral("BAL01"),
                            const QDateTime& start = today(7, 30))
    {
        QDir(dir.path()).mkpath(folder);
        journals.push_back(std::make_unique<StationJournal>(dir.filePath(folder), "scale-" + folder, instrument, start));
        return *journals.back();
    }

    Overview overviewAt(const QDateTime& now, const LaboratoryState& laboratory = LaboratoryState())
    {
        // The folders are read again on every call, so records written after an earlier overview
        // show up in the next one.
        JournalFolders folders({dir.path()});
        return Overview(folders.read(now), laboratory, settings, now);
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<StationJournal>> journals;
    // The 60 is the hold limit that appears in the mark "held longer than 60 min".
    Overview::Settings settings{10, 60, 30};
};

// A technician's morning: logged in at 07:30, balance verified at 07:35 with these readings,
// rack VEL-KF-0001 taken at 07:40 and one weighing saved at 07:45.
void technicianMorning(StationJournal& station, const std::array<QString, 3>& readings = {"2.0000", "10.0000", "100.0000"})
{
    // The login carries the journal's start time of 07:30, since at() has not been called yet. The
    // "not verified" case shows this as "last record 07:30".
    station.login("1001", "Ann Weigher");
    station.at(QTime(7, 35));
    station.verify(readings, true);
    station.at(QTime(7, 40));
    station.takeRack("VEL-KF-0001", "KF");
    station.at(QTime(7, 45));
    station.weigh("saved");
}

} // namespace

TEST_F(OverviewTest, EachStationIsSaidInWords)
{
    struct Case {
        const char* name;
        std::function<void(StationJournal&)> day;
        QDateTime now;
        QString journal;
        QString journalDetail;
        QString presence;
        QString verification;
        QString verificationDetail;
    };
    // Each case writes one station's day and gives the words expected at its moment. For example,
    // "at work" and "gone quiet" share the same day, and the last record at 07:45 reads as ALIVE
    // at 07:50 but as QUIET at 07:56.
    const QList<Case> cases = {
        {"at work", [](StationJournal& s) { technicianMorning(s); }, today(7, 50), "ALIVE", "last record 07:45", "Ann Weigher",
         "PASSED", "at 07:35 by Ann Weigher"},
        {"gone quiet", [](StationJournal& s) { technicianMorning(s); }, today(7, 56), "QUIET", "since 07:45", "Ann Weigher",
         "PASSED", "at 07:35 by Ann Weigher"},
        {"ended",
         [](StationJournal& s) {
             // After the program ends, the station reads ENDED even more than an hour later, and
             // nobody is present.
             technicianMorning(s);
             s.programEnd();
         },
         today(9, 0), "ENDED", "the program ended at 07:45", "NOBODY", "PASSED", "at 07:35 by Ann Weigher"},
        {"asleep",
         [](StationJournal& s) {
             // sleep, giveRackBack and logout carry no at(), so they keep 07:45. Even with the
             // logout last, the expected presence is ASLEEP.
             technicianMorning(s);
             s.sleep();
             s.giveRackBack();
             s.logout();
         },
         today(7, 50), "ALIVE", "last record 07:45", "ASLEEP", "PASSED", "at 07:35 by Ann Weigher"},
        {"near the limit", [](StationJournal& s) { technicianMorning(s, {"2.0024", "10.0000", "99.9860"}); }, today(7, 50),
         "ALIVE", "last record 07:45", "Ann Weigher", "PASSED NEAR LIMIT",
         "at 07:35 by Ann Weigher; values near the limit: 2g, 100g"},
        {"failed",
         [](StationJournal& s) {
             // The third argument "no" goes with the failed check. The detail then says nothing
             // has passed since.
             s.login("1002", "Ben Titrator");
             s.at(QTime(7, 40));
             s.verify({"2.0100", "10.0000", "100.0000"}, false, "no");
         },
         today(7, 50), "ALIVE", "last record 07:40", "Ben Titrator", "FAILED",
         "at 07:40 by Ben Titrator; not verified since"},
        {"passed after a failure",
         [](StationJournal& s) {
             // The failure is counted in the detail even though a later check passed.
             s.login("1002", "Ben Titrator");
             s.verify({"2.0100", "10.0000", "100.0000"}, false, "no");
             s.at(QTime(7, 42));
             s.verify({"2.0000", "10.0000", "100.0000"}, true);
         },
         today(7, 50), "ALIVE", "last record 07:42", "Ben Titrator", "PASSED",
         "at 07:42 by Ben Titrator; 1 failed check(s) today"},
        {"passed but not recorded",
         [](StationJournal& s) {
             // Here the third argument "failed" stands for the database refusing the record, which
             // the detail reports.
             s.login("1002", "Ben Titrator");
             s.verify({"2.0000", "10.0000", "100.0000"}, true, "failed");
         },
         today(7, 35), "ALIVE", "last record 07:30", "Ben Titrator", "PASSED, NOT RECORDED",
         "at 07:30 by Ben Titrator; the laboratory database refused to record it"},
        {"not verified", [](StationJournal& s) { s.login("1001", "Ann Weigher"); }, today(7, 31), "ALIVE",
         "last record 07:30", "Ann Weigher", "MISSING", "not verified today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old writers are dropped and the folder is emptied and made again, so each case sees
        // only its own station.
        journals.clear();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        c.day(station("one"));
        const Overview overview = overviewAt(c.now);
        ASSERT_EQ(overview.stations.size(), 1);
        const Overview::Station& row = overview.stations.first();
        EXPECT_EQ(row.journal.word, c.journal);
        EXPECT_EQ(row.journal.detail, c.journalDetail);
        EXPECT_EQ(row.presence.word, c.presence);
        EXPECT_EQ(row.verification.word, c.verification);
        EXPECT_EQ(row.verification.detail, c.verificationDetail);
        // The alive flag is expected to be true exactly when the journal word is ALIVE.
        EXPECT_EQ(row.alive, c.journal == QLatin1String("ALIVE"));
    }
}

TEST_F(OverviewTest, AVerificationOnlyTheDatabaseRecordedCountsAndYesterdaysDoesNot)
{
    // The journal starts yesterday at 06:00, so its passed verification belongs to yesterday.
    StationJournal& early = station("one", "BAL01", today(6, 0).addDays(-1));
    early.login("1001", "Ann Weigher");
    early.verify({"2.0000", "10.0000", "100.0000"}, true);
    LaboratoryState laboratory;
    // The database's check for BAL01 at 06:55 today is what yields PASSED. Yesterday's journal
    // verification does not count.
    laboratory.checks = {{"BAL01", false, today(6, 55)}};
    const Overview overview = overviewAt(today(8, 0), laboratory);
    ASSERT_EQ(overview.stations.size(), 1);
    EXPECT_EQ(overview.stations.first().journal.word, "QUIET");
    // With no record today, the detail names the last record with its full date.
    EXPECT_EQ(overview.stations.first().journal.detail, "no record today; last record 2026-11-30 06:00");
    EXPECT_EQ(overview.stations.first().verification.word, "PASSED");
    EXPECT_EQ(overview.stations.first().verification.detail, "at 06:55 (the laboratory database's record)");
    EXPECT_EQ(overview.stations.first().savedToday, 0);
}

// At 08:50 station one has two saves, at 07:45 and 08:10. Only the 08:10 save falls in the hour
// ending 08:50, so savedLastHour is 1. The refused weighing and the silence each count once, and
// the cancelled weighing appears in none of the checked counts.
TEST_F(OverviewTest, CountsTheDaysWeighingsPerStationAndPerHour)
{
    StationJournal& first = station("one");
    technicianMorning(first);
    first.at(QTime(8, 10));
    first.weigh("saved");
    first.weigh("refused");
    first.balanceSilent();
    first.weigh("cancelled");
    StationJournal& second = station("two", "BAL02");
    second.login("1002", "Ben Titrator");
    second.takeRack("VEL-TBN-0001", "TBN");
    second.at(QTime(8, 20));
    second.weigh("saved");
    second.weigh("saved");

    const Overview overview = overviewAt(today(8, 50));
    ASSERT_EQ(overview.stations.size(), 2);
    const Overview::Station& one = overview.stations.at(0);
    EXPECT_EQ(one.savedToday, 2);
    EXPECT_EQ(one.savedLastHour, 1);
    EXPECT_EQ(one.refused, 1);
    EXPECT_EQ(one.silences, 1);
    EXPECT_EQ(overview.stations.at(1).savedToday, 2);
    EXPECT_EQ(overview.throughput.firstHour, 1);
    // Each count list has one entry per hour from firstHour to lastHour, so index i is hour 1 + i.
    // KF has 1 at hour 7 (07:45) and 1 at hour 8 (08:10), and TBN has 2 at hour 8 (08:20).
    EXPECT_EQ(overview.throughput.lastHour, 8);
    EXPECT_EQ(overview.throughput.testGroups, (QStringList{"KF", "TBN"}));
    EXPECT_EQ(overview.throughput.counts.at(0), (QList<int>{0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(overview.throughput.counts.at(1), (QList<int>{0, 0, 0, 0, 0, 0, 0, 2}));
}

TEST_F(OverviewTest, ARackHeldByAQuietStationOrForLongIsMarkedWithTheCommandThatFreesIt)
{
    StationJournal& dead = station("one");
    technicianMorning(dead);
    StationJournal& busy = station("two", "BAL02");
    busy.login("1002", "Ben Titrator");
    busy.at(QTime(8, 50));
    busy.takeRack("VEL-TBN-0001", "TBN");
    LaboratoryState laboratory;
    laboratory.read = true;
    laboratory.allHolds = true;
    laboratory.embeddedPath = "/srv/lab files/lab.db";
    // Each hold gives an id, a rack, an employee number, a station code and a since time. The
    // expected release command shows 105 used as the rack id and 1004 as the employee.
    laboratory.holds = {{"101", "VEL-KF-0001", "1001", "SCALE", today(7, 40)},
                        {"103", "VEL-TBN-0001", "1002", "SCALE", today(8, 50)},
                        {"105", "VEL-TANM-0001", "1004", "SCALE", today(6, 0)}};

    // At 09:00, rack VEL-KF-0001 has been held 80 min by a station whose last record was 07:45, so
    // it gets both marks. The TBN rack was taken 10 min ago and gets none, so it has no release
    // command.
    const Overview overview = overviewAt(today(9, 0), laboratory);
    ASSERT_EQ(overview.holds.size(), 3);
    const Overview::Hold& quiet = overview.holds.at(0);
    EXPECT_EQ(quiet.rack, "VEL-KF-0001");
    EXPECT_EQ(quiet.employee, "Ann Weigher");
    EXPECT_EQ(quiet.station, "BAL01 at scale-one");
    EXPECT_EQ(quiet.marks, (QStringList{"its station is quiet", "held longer than 60 min"}));
    EXPECT_EQ(quiet.release, "labdb rack '/srv/lab files/lab.db' release VEL-KF-0001");
    const Overview::Hold& fresh = overview.holds.at(1);
    EXPECT_EQ(fresh.station, "BAL02 at scale-two");
    EXPECT_EQ(fresh.marks, QStringList());
    EXPECT_EQ(fresh.release, QString());
    const Overview::Hold& unknown = overview.holds.at(2);
    EXPECT_EQ(unknown.employee, "employee 1004");
    // Employee 1004 and station code SCALE appear in no journal, so only their numbers are shown.
    // The hold since 06:00 is over the limit.
    EXPECT_EQ(unknown.station, "station code SCALE, no journal read here");
    EXPECT_EQ(unknown.marks, QStringList{"held longer than 60 min"});
    EXPECT_EQ(overview.holdsNote, QString());

    // At a site the command is the station's own give-back, in the holder's name.
    laboratory.embeddedPath.clear();
    // Without an embedded file path, the release is the database statement, built from the hold's
    // own id, employee and station code.
    EXPECT_EQ(overviewAt(today(9, 0), laboratory).holds.at(2).release,
              "exec labrack.dbo.rack_acquisition_upd @rack_id = 105, @emp_num = 1004, @station = 'SCALE', "
              "@action = 'PUT'");
}

TEST_F(OverviewTest, WithoutTheViewTheJournalsHoldsCountAndThePageSaysWhatIsMissing)
{
    StationJournal& dead = station("one");
    technicianMorning(dead);
    LaboratoryState laboratory;
    laboratory.read = true;
    laboratory.holdsMissing = "Error[208]\nInvalid object name 'labrack.dbo.rack_status'.";
    // With holdsMissing set and allHolds false, the holds come from the journals. The time since
    // is the 07:40 takeRack.
    const Overview overview = overviewAt(today(9, 0), laboratory);
    ASSERT_EQ(overview.holds.size(), 1);
    EXPECT_EQ(overview.holds.first().since, today(7, 40));
    // Neither its id nor a file to run the database tool on is known.
    EXPECT_EQ(overview.holds.first().release, QString());
    EXPECT_EQ(overview.holdsNote,
              "Racks held without samples waiting to be weighed, and since when a rack is held by a station whose "
              "journal is not read here, are not shown: the laboratory database has no view labrack.dbo.rack_status "
              "(see the deployment guide, \"The overview page\"). It answered: Error[208]\nInvalid object name "
              "'labrack.dbo.rack_status'.");

    // With the view, a rack the journal still calls held but the database does not was given back.
    laboratory.allHolds = true;
    // An empty holds list that is complete, with allHolds set, overrides the journal's claim, so
    // no hold is left.
    EXPECT_TRUE(overviewAt(today(9, 0), laboratory).holds.isEmpty());
}

// A station that finds its rack taken by another in the same name leaves it there: its journal
// holds it no more.
TEST_F(OverviewTest, ARackTakenOverIsNoLongerHeldByTheStationThatLeftIt)
{
    StationJournal& first = station("one");
    technicianMorning(first);
    LaboratoryState laboratory;
    laboratory.read = true;
    laboratory.holdsMissing = "Error[208]\nInvalid object name 'labrack.dbo.rack_status'.";
    // overviewAt reads the journal again, so the rackTakenOver record written at 08:00 removes the
    // hold in the second call.
    ASSERT_EQ(overviewAt(today(9, 0), laboratory).holds.size(), 1);
    first.at(QTime(8, 0));
    first.rackTakenOver();
    EXPECT_TRUE(overviewAt(today(9, 0), laboratory).holds.isEmpty());
}

TEST_F(OverviewTest, WaitingWorkIsCountedByPriorityWord)
{
    LaboratoryState laboratory;
    laboratory.read = true;
    // KF: 20 waiting, with 2 RUSH and 1 RETEST, and its oldest sample from 06:10. TBN has an
    // URGENT count of -1.
    LaboratoryState::Waiting kf{"KF", 20, {{"RUSH", 2}, {"RETEST", 1}}, true, 2, today(6, 10), true};
    LaboratoryState::Waiting tbn{"TBN", 9, {{"URGENT", -1}}, false, 1, QDateTime(), false};
    LaboratoryState::Waiting tan{"TAN Auto", 5, {{"STAT", 1}, {"NORMAL", 4}}, true, 1, QDateTime(), true};
    laboratory.waiting = {kf, tbn, tan};
    const Overview overview = overviewAt(today(9, 0), laboratory);
    // CRITICAL is listed although no waiting group has it, so the word list does not come from the
    // data alone. NORMAL is not a priority word.
    EXPECT_EQ(overview.priorityWords, (QStringList{"RUSH", "CRITICAL", "URGENT", "RETEST", "STAT"}));
    ASSERT_EQ(overview.waiting.size(), 3);
    EXPECT_EQ(overview.waiting.at(0).priority, (QList<int>{2, 0, 0, 1, 0}));
    // 20 waiting minus 2 RUSH and 1 RETEST leaves 17 normal.
    EXPECT_EQ(overview.waiting.at(0).normal, 17);
    // From 06:10 to 09:00 is 170 minutes, which reads as 2 h 50 min.
    EXPECT_EQ(overview.ageText(overview.waiting.at(0).oldest), "2 h 50 min");
    EXPECT_EQ(overview.waiting.at(1).priority, (QList<int>{0, 0, -1, 0, 0}));
    // A -1 priority count carries through to the normal count, which is -1 too.
    EXPECT_EQ(overview.waiting.at(1).normal, -1);
    EXPECT_EQ(overview.waiting.at(2).normal, 4);
}

TEST_F(OverviewTest, WhatCouldNotBeReadIsSaid)
{
    LaboratoryState laboratory;
    laboratory.readAt = today(8, 0);
    laboratory.problems = {"The laboratory database could not be read. The database answered:\nno server"};
    // The laboratory answered at 08:00 with problems, and a minute later those problems are passed
    // on as they are.
    const Overview overview = overviewAt(today(8, 1), laboratory);
    EXPECT_EQ(overview.problems, laboratory.problems);
    EXPECT_FALSE(overview.waitingRead);
    EXPECT_EQ(overview.holdsNote,
              "The laboratory database was not read: these are the racks the stations' journals say are held.");
    // An answer older than three rounds of reading is said to be old.
    EXPECT_EQ(overviewAt(today(8, 4), laboratory).problems.first(),
              "The laboratory database has not answered since 08:00: what is shown of it is from then.");

    // A database that has not answered its first questions yet.
    LaboratoryState silent;
    // Only askedAt is set: a question was sent at 08:00 and no answer has come back.
    silent.askedAt = today(8, 0);
    EXPECT_EQ(overviewAt(today(8, 1), silent).problems.first(), "The laboratory database is being read for the first time.");
    EXPECT_EQ(overviewAt(today(8, 2), silent).problems.first(),
              "The laboratory database has not answered since 08:00: it is still being asked.");

    QDir(dir.path()).removeRecursively();
    // Once the journal folder is gone, its message comes before the laboratory's in the problems
    // list.
    EXPECT_EQ(overviewAt(today(8, 1), laboratory).problems.first(),
              QStringLiteral("The journal folder %1 does not exist.").arg(dir.path()));
}

TEST_F(OverviewTest, OfAStationWhoseJournalCannotBeReadNothingIsClaimed)
{
    QDir(dir.path()).mkpath("one");
    // The journal for the fixed day is a link to a file that does not exist, so the folder is
    // found but its journal cannot be opened.
    QFile::link(dir.filePath("nowhere.jsonl"), dir.filePath("one/journal-2026-12-01.jsonl"));
    const Overview overview = overviewAt(today(8, 0));
    ASSERT_EQ(overview.stations.size(), 1);
    const Overview::Station& row = overview.stations.first();
    EXPECT_EQ(row.journal.word, "UNREADABLE");
    EXPECT_EQ(row.journal.detail,
              QStringLiteral("%1 cannot be read: the file is no longer there").arg(dir.filePath("one/journal-2026-12-01.jsonl")));
    EXPECT_EQ(row.presence.word, "NOT KNOWN");
    EXPECT_EQ(row.verification.word, "NOT KNOWN");
    // The station is still listed, but with NOT KNOWN for presence and verification, and it is not
    // alive.
    EXPECT_FALSE(row.alive);
}
