/*
 * Drives Journal with a ManualClock, scripted dialogs and a temporary folder. It checks the line
 * format, the per-day files and their hash chains, file permissions and one sync per record. It
 * also checks how records are kept and later written when the disk refuses them. The fixture sets
 * the clock to 08:00 at one hour east of UTC, and append() advances it one second per record, so
 * record times are predictable. Failure cases pair a lambda that breaks the folder, by removing it
 * or by filling a small tmpfs mounted over it, with one that mends it; tmpfs cases skip without
 * superuser rights.
 */
#include "journal/Journal.h"
#include "journal/JournalCheck.h"

#include "platform/ManualClock.h"
#include "support/JournalFile.h"
#include "support/ScriptedDialogs.h"
#include "support/SmallTmpfs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

using namespace ws;
using journal::Journal;
using journal::JournalCheck;
using journal::JournalRecord;

namespace {

class JournalWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The journal writes into this subfolder, which must exist before a Journal is built.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("journal")));
        // An offset of 3600 seconds is one hour ahead of UTC, which is why the written times end
        // in "+01:00".
        clock.setNow(QDateTime(QDate(2026, 12, 1), QTime(8, 0, 0), Qt::OffsetFromUTC, 3600));
    }

    QString folder() const { return dir.filePath(QStringLiteral("journal")); }
    // The journal's file for the clock's day, named journal-YYYY-MM-DD.jsonl.
    QString today() const { return QDir(folder()).filePath(QStringLiteral("journal-2026-12-01.jsonl")); }

    QByteArray content(const QString& path) const
    {
        QFile file(path);
        // A missing or unreadable file reads as empty, so a test can check that no line was left.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void append(Journal& journal, const QString& sample)
    {
        journal.append(JournalRecord(QStringLiteral("weighing")).set(QStringLiteral("sample"), sample));
        // Advancing one second per record gives consecutive records distinct times, 08:00:00.000
        // then 08:00:01.000.
        clock.advanceMs(1000);
    }

    // Runs what the journal left for later on the event loop (its message).
    static void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir dir;
    platform::ManualClock clock;
    // Collects the alerts the journal shows so tests can count them and read their text.
    support::ScriptedDialogs dialogs;
};

TEST_F(JournalWriter, WritesOneLinePerRecordWithItsFieldsInOrderAndChainsThem)
{
    Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
    append(journal, QStringLiteral("A \"quoted\"\r\nsample"));
    append(journal, QStringLiteral("B"));

    // Two records, each ending in a newline, split into three parts with the last one empty.
    const QList<QByteArray> lines = content(today()).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    // Fields come in this order: seq, event, time, station, the record's own fields, then prev.
    // The hash is taken over this prefix, which has no closing brace, and follows it as the last
    // field.
    const QByteArray first = "{\"seq\":1,\"event\":\"weighing\",\"time\":\"2026-12-01T08:00:00.000+01:00\","
                             "\"station\":\"bench-1\",\"sample\":\"A \\\"quoted\\\"\\u000d\\u000asample\",\"prev\":\""
        + JournalRecord::FirstPrev + "\"";
    EXPECT_EQ(lines[0].left(first.size()), first);
    const QByteArray firstHash = JournalRecord::hashOf(first);
    EXPECT_EQ(lines[0].mid(first.size()), ",\"hash\":\"" + firstHash + "\"}");
    EXPECT_TRUE(lines[1].startsWith("{\"seq\":2,\"event\":\"weighing\",\"time\":\"2026-12-01T08:00:01.000+01:00\""));
    // The second record's prev is the first record's hash.
    EXPECT_TRUE(lines[1].contains(",\"prev\":\"" + firstHash + "\","));
    EXPECT_TRUE(JournalCheck::checkFile(today()).intact);
    // Reading the lines back shows that the escaped sample round-trips unchanged.
    EXPECT_EQ(support::journalRecords(folder()).at(0).value("sample").toString(), "A \"quoted\"\r\nsample");
}

TEST_F(JournalWriter, AJournalStartedAgainCarriesTheDaysChainOn)
{
    {
        Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
        append(journal, QStringLiteral("A"));
        append(journal, QStringLiteral("B"));
    }
    Journal again(folder(), clock, QStringLiteral("bench-1"), dialogs);
    append(again, QStringLiteral("C"));

    const JournalCheck::Outcome outcome = JournalCheck::checkFile(today());
    EXPECT_TRUE(outcome.intact) << outcome.reason.toStdString();
    EXPECT_EQ(outcome.lines, 3);
}

TEST_F(JournalWriter, EachDayHasItsOwnFileAndChain)
{
    Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
    // Without an offset this is local time. At 23:59:59, A falls on the first day and the
    // one-second step after it puts B on the next.
    clock.setNow(QDateTime(QDate(2026, 12, 1), QTime(23, 59, 59)));
    append(journal, QStringLiteral("A"));
    append(journal, QStringLiteral("B"));

    EXPECT_EQ(JournalCheck::checkFile(today()).lines, 1);
    const QString tomorrow = QDir(folder()).filePath(QStringLiteral("journal-2026-12-02.jsonl"));
    // The new day's file starts its own chain at seq 1, and today's file keeps only A.
    EXPECT_TRUE(content(tomorrow).startsWith("{\"seq\":1,"));
    EXPECT_TRUE(JournalCheck::checkFile(tomorrow).intact);
}

// What the laboratory did is the owner's only, as the database file is: a new day's file, and
// one a looser program left.
TEST_F(JournalWriter, ItsFilesAreReadableByTheirOwnerOnly)
{
    // All group and other permission bits; none may be set on a journal file.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    const QString tomorrow = QDir(folder()).filePath(QStringLiteral("journal-2026-12-02.jsonl"));
    // Tomorrow's file is made beforehand with group and other read, as a looser program might
    // leave it; the journal must narrow it when it writes there.
    QFile left(tomorrow);
    ASSERT_TRUE(
        left.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    left.close();
    Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
    append(journal, QStringLiteral("A"));
    clock.setNow(QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
    append(journal, QStringLiteral("B"));
    for (const QString& file : {today(), tomorrow}) {
        ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
        EXPECT_EQ(QFile::permissions(file) & others, QFile::Permissions()) << file.toStdString();
    }
}

// A record is on the disk before append() returns: its file is synced once per record, after the
// whole line is in the file.
TEST_F(JournalWriter, SyncsEachRecordOnceItsWholeLineIsInTheFile)
{
    Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
    QList<qint64> syncedSizes;
    // The probe stands in for the sync call and records the file size at each sync via fstat;
    // returning true reports that the sync succeeded.
    journal.setSync([&syncedSizes](int descriptor) {
        struct stat info {};
        syncedSizes.append(::fstat(descriptor, &info) == 0 ? qint64(info.st_size) : -1);
        return true;
    });
    append(journal, QStringLiteral("A"));
    append(journal, QStringLiteral("B"));
    // One second past midnight at the same offset moves C into the next day's file.
    clock.setNow(QDateTime(QDate(2026, 12, 2), QTime(0, 0, 1), Qt::OffsetFromUTC, 3600));
    append(journal, QStringLiteral("C"));

    const qint64 first = content(today()).indexOf('\n') + 1;
    const qint64 tomorrow = content(QDir(folder()).filePath(QStringLiteral("journal-2026-12-02.jsonl"))).size();
    // The sizes show one sync per record, each after its whole line: one line after A, the whole
    // of today's file after B, and the whole new file after C.
    EXPECT_EQ(syncedSizes, (QList<qint64>{first, content(today()).size(), tomorrow}));
}

// A sync the disk refuses: the record is not written (no line stays), it is kept, the failure is
// said with the disk's reason, and the record is written once the disk takes it again.
TEST_F(JournalWriter, ARecordTheDiskDoesNotSyncIsKeptAndNoLineStays)
{
    Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
    bool refuse = true;
    journal.setSync([&refuse](int) {
        // EIO is left in errno so the journal's alert can quote qt_error_string(EIO) as the disk's
        // reason.
        errno = EIO;
        return !refuse;
    });
    append(journal, QStringLiteral("A"));
    // The alert is shown from the event loop, so settle() runs it before the alerts are counted.
    settle();

    EXPECT_EQ(journal.pendingCount(), 1);
    // The refused record leaves nothing in the file, not even a partial line.
    EXPECT_EQ(content(today()), QByteArray());
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].startsWith("The weighing journal cannot be written in " + folder() + ": "
                                             + qt_error_string(EIO) + "\r\n"))
        << dialogs.alerts[0].toStdString();

    refuse = false;
    // Once syncs succeed, this append writes the kept A first and then B, in that order.
    append(journal, QStringLiteral("B"));
    EXPECT_EQ(journal.pendingCount(), 0);
    QStringList samples;
    for (const QJsonObject& record : support::journalRecords(folder()))
        samples.append(record.value("sample").toString());
    EXPECT_EQ(samples, (QStringList{"A", "B"}));
    EXPECT_TRUE(JournalCheck::checkFile(today()).intact);
}

// What keeps the journal from writing, and how it is mended.
struct Failure {
    const char* name;
    // make returns false when the failure cannot be set up here, which skips the test. disk is
    // owned by the test body, so a mounted tmpfs lasts until the test ends.
    std::function<bool(const QString& folder, std::unique_ptr<support::SmallTmpfs>& disk)> make;
    std::function<bool(const QString& folder, std::unique_ptr<support::SmallTmpfs>& disk)> mend;
};

void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.name;
}

class Failures : public JournalWriter, public ::testing::WithParamInterface<Failure> {};

TEST_P(Failures, KeepTheRecordsSayItOnceAndWriteThemInOrderWhenTheFolderIsBack)
{
    std::unique_ptr<support::SmallTmpfs> disk;
    Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
    append(journal, QStringLiteral("A"));
    // A is written before the failure; B and C are then kept.
    if (!GetParam().make(folder(), disk))
        GTEST_SKIP() << "this failure cannot be made here (a tmpfs needs the superuser)";
    append(journal, QStringLiteral("B"));
    append(journal, QStringLiteral("C"));
    settle();

    EXPECT_EQ(journal.pendingCount(), 2);
    EXPECT_FALSE(journal.failure().isEmpty());
    // Two kept records give one alert; the failure is told only once.
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].startsWith("The weighing journal cannot be written in " + folder() + ": "));
    EXPECT_TRUE(dialogs.alerts[0].endsWith("\r\n\r\nWeighing goes on. The journal's records are kept and written as "
                                           "soon as the folder can be written again; ask IT to look at the folder."));

    // Mending alone writes nothing here; the append of D writes the kept B and C first.
    ASSERT_TRUE(GetParam().mend(folder(), disk));
    append(journal, QStringLiteral("D"));
    settle();

    EXPECT_EQ(journal.pendingCount(), 0);
    EXPECT_TRUE(journal.failure().isEmpty());
    // Recovery shows no second alert.
    EXPECT_EQ(dialogs.alerts.size(), 1);
    QStringList samples;
    for (const QJsonObject& record : support::journalRecords(folder()))
        samples.append(record.value("sample").toString());
    // "A" went with the day's file.
    EXPECT_EQ(samples, (QStringList{"B", "C", "D"}));
    const JournalCheck::Outcome outcome = JournalCheck::checkFile(today());
    // The kept records and D form an unbroken chain in the file the journal writes after the
    // folder is mended.
    EXPECT_TRUE(outcome.intact) << outcome.reason.toStdString() << " at " << outcome.brokenLine;
}

TEST_P(Failures, AreRetriedWithoutANewRecord)
{
    std::unique_ptr<support::SmallTmpfs> disk;
    Journal journal(folder(), clock, QStringLiteral("bench-1"), dialogs);
    if (!GetParam().make(folder(), disk))
        GTEST_SKIP() << "this failure cannot be made here (a tmpfs needs the superuser)";
    append(journal, QStringLiteral("A"));
    EXPECT_EQ(journal.pendingCount(), 1);
    ASSERT_TRUE(GetParam().mend(folder(), disk));
    // There is no append after mending: the journal retries on its own. Three times RetryMs leaves
    // room for more than one retry.
    ASSERT_TRUE(QTest::qWaitFor([&journal] { return journal.pendingCount() == 0; }, Journal::RetryMs * 3));
    EXPECT_TRUE(JournalCheck::checkFile(today()).intact);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, Failures,
    ::testing::Values(
        Failure{"folder removed",
                [](const QString& folder, auto&) { return QDir(folder).removeRecursively(); },
                [](const QString& folder, auto&) { return QDir().mkpath(folder); }},
        Failure{"disk full",
                [](const QString& folder, std::unique_ptr<support::SmallTmpfs>& disk) {
                    // The day's file goes onto the small disk, which then fills up.
                    QFile::remove(QDir(folder).filePath(QStringLiteral("journal-2026-12-01.jsonl")));
                    // The day's file was removed just above, so the journal's next file goes onto
                    // this small disk.
                    disk = std::make_unique<support::SmallTmpfs>(folder, 16);
                    // mounted() is false without superuser rights, which makes the test skip.
                    return disk->mounted() && disk->fill();
                },
                [](const QString&, std::unique_ptr<support::SmallTmpfs>& disk) { return disk->makeRoom(); }}),
    [](const ::testing::TestParamInfo<Failure>& info) {
        // Same naming rule as the other parameterised suites: spaces become underscores.
        return QString::fromLatin1(info.param.name).replace(' ', '_').toStdString();
    });

} // namespace
