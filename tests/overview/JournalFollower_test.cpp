/*
 * Checks that JournalFollower reads a station journal piece by piece as it grows, and notices when
 * lines it has already read are changed. FollowedMorning writes five records and follows once, so
 * each test starts from a follower that has read a whole, intact file. The tests then append to
 * the file, spoil it or write it only partly, and call follow() again. Problems must be worded
 * exactly as JournalCheck::describe words them for the same file.
 */
#include "journal/JournalCheck.h"
#include "overview/JournalFollower.h"
#include "support/StationJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using ws::journal::JournalCheck;
using ws::overview::JournalFollower;
using ws::support::StationJournal;

namespace {

const QDateTime Morning(QDate(2026, 12, 1), QTime(7, 30));

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the file anew; it is then modified a second later than it was (unless told when), as a
// change made after the page read it is.
void replaceContent(const QString& path, const QByteArray& content, QDateTime modified = QDateTime())
{
    QFile file(path);
    if (!modified.isValid())
        modified = QFileInfo(path).lastModified().addSecs(1);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    // The file is reopened after the new content is closed and on disk, because setting its time
    // needs an open file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A morning at a station (a login, a rack and three weighings), its journal followed once.
struct FollowedMorning {
    // Five records in all: a login, a rack and three saved weighings of 1.500, 1.501 and 1.502.
    FollowedMorning()
    {
        station.login("1001", "Ann Weigher");
        station.takeRack("VEL-KF-0001", "KF");
        for (int i = 0; i < 3; ++i)
            station.weigh("saved", QStringLiteral("1.50%1").arg(i));
        follower.follow();
    }

    // Member order matters: the station writes into dir and the follower is built on the station's
    // file. Both exist before the constructor body writes and follows.
    QTemporaryDir dir;
    StationJournal station{dir.path(), "scale-1", "BAL01", Morning};
    JournalFollower follower{station.file()};
};

} // namespace

TEST(JournalFollowerTest, ReadsWhatTheStationAppendsBetweenCalls)
{
    FollowedMorning morning;
    StationJournal& station = morning.station;
    JournalFollower& follower = morning.follower;
    EXPECT_EQ(follower.day().records(), 5);
    EXPECT_EQ(follower.day().saved().size(), 3);

    station.weigh("refused");
    station.weigh("saved");
    follower.follow();
    // Two more records, one saved and one refused.
    EXPECT_EQ(follower.day().records(), 7);
    EXPECT_EQ(follower.day().saved().size(), 4);
    EXPECT_EQ(follower.day().refused(), 1);
    EXPECT_EQ(follower.problem(), QString());
}

// Every way a journal can be spoilt after the page read it is found, and said as the journal
// check says it.
TEST(JournalFollowerTest, FindsAJournalSpoiltAfterItWasRead)
{
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray&)> spoil;
    };
    // Each spoiling keeps the file looking like a journal. Changing 1.501 to 1.901 keeps its size;
    // removing or swapping lines from the third on breaks the order. Cutting 30 bytes leaves the
    // last line incomplete, and the appended line parses but is not a record.
    const QList<Case> cases = {
        {"a weight changed in place", [](QByteArray text) { return text.replace("1.501", "1.901"); }},
        {"a line removed",
         [](const QByteArray& text) {
             QList<QByteArray> lines = text.split('\n');
             // Index 2 is the third line, one of the weighings.
             lines.removeAt(2);
             return lines.join('\n');
         }},
        {"two lines swapped",
         [](const QByteArray& text) {
             QList<QByteArray> lines = text.split('\n');
             lines.swapItemsAt(2, 3);
             return lines.join('\n');
         }},
        {"a line cut off at the end", [](const QByteArray& text) { return text.left(text.size() - 30); }},
        {"a line added that is not a record", [](const QByteArray& text) { return text + "{\"seq\":6}\n"; }},
    };
    // A fresh morning for each case, so one spoilt file cannot affect the next.
    for (const Case& spoilt : cases) {
        SCOPED_TRACE(spoilt.name);
        FollowedMorning morning;
        StationJournal& station = morning.station;
        JournalFollower& follower = morning.follower;
        ASSERT_EQ(follower.problem(), QString());

        replaceContent(station.file(), spoilt.spoil(contentOf(station.file())));
        // A line cut off is told once it is still cut off at the next reading.
        follower.follow();
        follower.follow();
        const JournalCheck::Outcome outcome = JournalCheck::checkFile(station.file());
        ASSERT_FALSE(outcome.intact);
        EXPECT_TRUE(follower.broken());
        EXPECT_EQ(follower.problem(), JournalCheck::describe(station.file(), outcome));
        EXPECT_EQ(follower.day().records(), outcome.brokenLine - 1);
    }
}

TEST(JournalFollowerTest, AChangeThatKeepsSizeAndTimeIsFoundByTheFullCheck)
{
    FollowedMorning morning;
    StationJournal& station = morning.station;
    JournalFollower& follower = morning.follower;
    const QDateTime modified = QFileInfo(station.file()).lastModified();
    // Same size and, with the old time passed in, the same modification time, so only the periodic
    // full check can see the change.
    replaceContent(station.file(), contentOf(station.file()).replace("1.501", "1.901"), modified);
    // The constructor already followed once, so these calls bring the total to FullCheckEvery; if
    // it were 10, this loop would add 9.
    for (int i = 1; i < JournalFollower::FullCheckEvery; ++i)
        follower.follow();
    EXPECT_TRUE(follower.broken());
    EXPECT_EQ(follower.problem(), JournalCheck::describe(station.file(), JournalCheck::checkFile(station.file())));
}

TEST(JournalFollowerTest, ALineBeingWrittenIsNotYetABreak)
{
    FollowedMorning morning;
    StationJournal& station = morning.station;
    JournalFollower& follower = morning.follower;
    const QByteArray whole = contentOf(station.file());
    station.weigh("saved");
    const QByteArray longer = contentOf(station.file());
    // The page reads while the station's next line is only partly on the disk.
    replaceContent(station.file(), longer.left(whole.size() + 20));
    follower.follow();
    EXPECT_EQ(follower.problem(), QString());
    replaceContent(station.file(), longer);
    follower.follow();
    EXPECT_EQ(follower.problem(), QString());
    // Once the line is complete it is read as the fourth saved weighing.
    EXPECT_EQ(follower.day().saved().size(), 4);
}

TEST(JournalFollowerTest, AFileThatCannotBeReadSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("journal-2026-12-01.jsonl");
    // The journal path is a link to a file that is never created.
    QFile::link(dir.filePath("gone.jsonl"), path);
    JournalFollower follower(path);
    follower.follow();
    // A missing file is a problem to report, not a broken journal.
    EXPECT_FALSE(follower.broken());
    EXPECT_EQ(follower.problem(), QStringLiteral("%1 cannot be read: the file is no longer there").arg(path));
}
