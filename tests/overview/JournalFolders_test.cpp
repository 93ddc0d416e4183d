/*
 * Checks how JournalFolders::read finds station journals across the configured folders, using
 * StationJournal to write real journal files into a temporary directory. The first test covers a
 * folder reached twice, a nested folder, a journal from an earlier day, a folder with no journal,
 * an extra link to a journal file and a folder that does not exist. The second covers a journal
 * file that is a link to nothing.
 */
#include "journal/Journal.h"
#include "overview/JournalFolders.h"
#include "support/StationJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ws::overview::JournalFolders;
using ws::support::StationJournal;

namespace {

// A fixed reading time, so journal file names and the today/earlier split do not depend on the
// clock.
const QDateTime Noon(QDate(2026, 12, 1), QTime(12, 0));

QString folderOf(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QDir().mkpath(path);
    return path;
}

QStringList stationFolders(const JournalFolders::Reading& reading)
{
    QStringList folders;
    for (const JournalFolders::Station& station : reading.stations)
        folders.append(QDir(station.folder).dirName() + (station.today ? "" : " (earlier)"));
    return folders;
}

} // namespace

TEST(JournalFoldersTest, FindsEachStationOnceWhereverItsFolderIsNamed)
{
    QTemporaryDir dir;
    StationJournal one(folderOf(dir, "one"), "scale-1", "BAL01", Noon);
    one.login("1001", "Ann Weigher");
    StationJournal two(folderOf(dir, "two"), "scale-2", "BAL02", Noon.addDays(-2));
    two.login("1002", "Ben Titrator");
    StationJournal three(folderOf(dir, "elsewhere/three"), "scale-3", "BAL03", Noon);
    three.login("1004", "Dana Marsh");
    folderOf(dir, "exports");
    QFile::link(dir.filePath("one/journal-2026-11-30.jsonl"), dir.filePath("one/old.jsonl"));

    // "one" is reached both under the root and on its own, yet must appear once. "gone" does not
    // exist and only adds a problem.
    JournalFolders folders({dir.path(), dir.filePath("one"), dir.filePath("elsewhere/three"), dir.filePath("gone")});
    const JournalFolders::Reading reading = folders.read(Noon);
    EXPECT_EQ(stationFolders(reading), (QStringList{"one", "two (earlier)", "three"}));
    EXPECT_EQ(reading.stations.at(1).file, dir.filePath("two/" + ws::journal::Journal::fileName(Noon.date().addDays(-2))));
    EXPECT_EQ(reading.problems, QStringList{QStringLiteral("The journal folder %1 does not exist.").arg(dir.filePath("gone"))});
}

TEST(JournalFoldersTest, AJournalFileWhoseLinkLeadsNowhereIsShownUnreadable)
{
    QTemporaryDir dir;
    const QString folder = folderOf(dir, "one");
    const QString file = QDir(folder).filePath(ws::journal::Journal::fileName(Noon.date()));
    // The link's target is never created, so the journal name exists only as a dangling link.
    QFile::link(dir.filePath("nowhere.jsonl"), file);
    JournalFolders folders({dir.path()});
    const JournalFolders::Reading reading = folders.read(Noon);
    ASSERT_EQ(reading.stations.size(), 1);
    // A file that cannot be read is reported as a problem, not as a broken journal.
    EXPECT_FALSE(reading.stations.first().broken);
    EXPECT_EQ(reading.stations.first().problem, QStringLiteral("%1 cannot be read: the file is no longer there").arg(file));
}
