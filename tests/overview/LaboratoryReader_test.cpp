/*
 * Checks LaboratoryReader against the demo laboratory on each backend. What it reports for waiting
 * work, holds, open batches and the day's verification must match the laboratory's own tables, and
 * it may send only the statements it is meant to. RecordingFactory sits between the reader and the
 * real connection factory and keeps every statement executed. The tests compare those statements
 * against known openings or expect none at all. The fault tests show how an unopenable database, a
 * failing part and a missing connection string are reported in LaboratoryState.
 */
#include "core/Laboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/SqliteDb.h"
#include "overview/LaboratoryReader.h"
#include "racks/Rack.h"
#include "support/DemoLabTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ws;
using overview::LaboratoryReader;
using overview::LaboratoryState;
using support::Backend;

namespace {

// Passes every connection on and keeps the statements sent on them.
class RecordingFactory : public db::ConnectionFactory {
public:
    // Keeps a reference to the real factory, which must outlive this one.
    explicit RecordingFactory(db::ConnectionFactory& real)
        : real(real)
    {
    }

    std::unique_ptr<db::Connection> create(const QString& connectString) override
    {
        // Every connection shares the factory's statements list, so statements from all
        // connections the reader opens end up in one list.
        return std::make_unique<Recording>(real.create(connectString), statements);
    }

    QStringList statements;

private:
    class Recording : public db::Connection {
    public:
        // statements refers to the factory's list, so the factory must outlive the connection.
        Recording(std::unique_ptr<db::Connection> real, QStringList& statements)
            : real(std::move(real))
            , statements(statements)
        {
        }
        bool open(const QString& connect, int command, int connection) override
        {
            return real->open(connect, command, connection);
        }
        std::unique_ptr<db::Cursor> execute(const QString& sql) override
        {
            // Recorded before execution, so a statement that then fails is still listed.
            statements.append(sql);
            return real->execute(sql);
        }
        db::DbErrorList errors() const override { return real->errors(); }

    private:
        std::unique_ptr<db::Connection> real;
        QStringList& statements;
    };

    db::ConnectionFactory& real;
};

// Matches the waiting samples of one group: ready, not completed and not weighed, with the lab
// code taken from the sample. There is no rack join, so samples without a rack are counted too.
// The text ends in a space so that extra conditions can follow.
const char* const Waiting = "FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID JOIN lab_test_groups g "
                            "ON g.TEST_GROUP = t.TEST_GROUP WHERE t.TEST_GROUP = ? AND t.STATUS = 'READY' "
                            "AND t.DATE_COMPLETED IS NULL AND t.WEIGHED = 0 AND s.LAB_CODE = 'VELMOR' ";

class LaboratoryReaderTest : public support::DemoLabTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override { start(GetParam()); }

    LaboratoryState read(const QStringList& instruments = {"BAL01"})
    {
        // A new reader for each call, built on the recorder, so the statements from every read in
        // a test collect in recorder.statements.
        LaboratoryReader reader(connectString(), recorder, *clock);
        return reader.read(instruments);
    }

    // The waiting samples of a test group, counted in the laboratory's tables.
    QVariant counted(const QString& what, const QString& group, const QString& more = QString(),
                     const QVariantList& params = {})
    {
        // The group is always the first parameter, matching the ? in Waiting. params then bind to
        // the ? marks in more, in order.
        return stored(QStringLiteral("SELECT %1 ").arg(what) + QLatin1String(Waiting) + more,
                      QVariantList{group} + params);
    }

    // Built on the base fixture's factory, which is constructed before this member.
    RecordingFactory recorder{factory};
};

} // namespace

TEST_P(LaboratoryReaderTest, CountsTheWaitingWorkOfEveryWeighedTestGroup)
{
    const LaboratoryState state = read();
    EXPECT_TRUE(state.read);
    EXPECT_EQ(state.problems, QStringList());
    QStringList groups;
    for (const LaboratoryState::Waiting& group : state.waiting) {
        SCOPED_TRACE(group.testGroup.toStdString());
        groups.append(group.testGroup);
        EXPECT_EQ(group.samples, counted("COUNT(*)", group.testGroup).toInt());
        // COUNT(DISTINCT) ignores null rack ids, so samples off any rack do not add to the rack
        // count.
        EXPECT_EQ(group.racks, counted("COUNT(DISTINCT s.RACK_ID)", group.testGroup).toInt());
        // A served date comes in the server's steps of 1/300 s.
        const QDateTime oldest = labdb::SqliteDb::dateFrom(counted("MIN(s.RECEIVED_DATETIME)", group.testGroup));
        // One server step is about 3.33 ms, so 4 ms allows for the rounding.
        EXPECT_LE(std::abs(group.oldest.msecsTo(oldest)), 4);
        EXPECT_TRUE(group.priorityCounted);
        for (auto it = group.priority.cbegin(); it != group.priority.cend(); ++it) {
            // Each priority's count includes only samples that are on a rack.
            EXPECT_EQ(it.value(), counted("COUNT(*)", group.testGroup, "AND s.RACK_ID IS NOT NULL AND t.PRIORITY = ?",
                                          {it.key()})
                                      .toInt())
                << it.key().toStdString();
        }
        // NORMAL is not kept as a key, so the number of keys must equal the number of distinct
        // other priorities among racked samples.
        EXPECT_EQ(group.priority.keys().size(),
                  counted("COUNT(DISTINCT t.PRIORITY)", group.testGroup,
                          "AND s.RACK_ID IS NOT NULL AND t.PRIORITY <> 'NORMAL'")
                      .toInt());
    }
    // The groups come in this fixed order.
    EXPECT_EQ(groups, (QStringList{"KF", "TBN", "TAN Auto", "TAN Man", "SPECGRAVITY"}));
}

TEST_P(LaboratoryReaderTest, ReadsTheOpenBatchesTheHoldsAndTheDaysVerification)
{
    const results::Operator ann{QStringLiteral("SCALE"), 1001, core::LabCode, QStringLiteral("Ann Weigher")};
    racks::Rack rack(db, session, dialogs, *clock, ann);
    // Loading the rack and setting its status to GET is expected to leave it held by this
    // operator, with its time in DATE_ACQUIRED.
    rack.Rack_Load(QStringLiteral("VEL-DONE-0001"), QStringLiteral("KF"));
    ASSERT_TRUE(rack.Rack_Status_Update(QStringLiteral("GET")));
    LaboratoryState state = read();

    // Every rack held, with nothing waiting on it too, comes from the view, with its time.
    ASSERT_TRUE(state.allHolds);
    ASSERT_EQ(state.holds.size(), 1);
    EXPECT_EQ(state.holds.first().rack, "VEL-DONE-0001");
    EXPECT_EQ(state.holds.first().employee, "1001");
    EXPECT_EQ(state.holds.first().station, "SCALE");
    const QDateTime acquired =
        labdb::SqliteDb::dateFrom(stored("SELECT DATE_ACQUIRED FROM labrack_racks WHERE RACK_DESC = 'VEL-DONE-0001'"));
    EXPECT_LE(std::abs(state.holds.first().since.msecsTo(acquired)), 4);

    QStringList open;
    for (const LaboratoryState::Batch& batch : state.batches)
        open.append(QStringLiteral("%1 %2 %3 of %4").arg(batch.instrument, batch.batch).arg(batch.filled).arg(batch.capacity));
    // One batch for each open log row that has no file name yet.
    EXPECT_EQ(open.size(),
              stored("SELECT COUNT(*) FROM labrack_instrument_batch_log WHERE DATE_COMPLETED IS NULL "
                     "AND fileName IS NULL").toInt());
    const QString kf = stored("SELECT BATCH FROM labrack_instrument_batch_log WHERE INSTRUMENT_ID = 'TI006' "
                              "AND DATE_COMPLETED IS NULL").toString();
    // The KF batch on TI006 must appear with its fill and capacity; the whole open list is printed
    // on failure.
    EXPECT_TRUE(open.contains(QStringLiteral("TI006 %1 3 of 35").arg(kf))) << open.join(", ").toStdString();

    // One check for each instrument asked for, here BAL01 only.
    ASSERT_EQ(state.checks.size(), 1);
    EXPECT_TRUE(state.checks.first().required);
    EXPECT_FALSE(state.checks.first().today.isValid());
    // A passing check recorded today for BAL01 must turn the requirement off at the next read.
    ASSERT_FALSE(run("insert into labrack.dbo.instrument_checkStd (INSTRUMENT_ID, LAB_CODE, DATE_CREATED, EMP_NUM, "
                     "STATUS, RESULT ) values('BAL01', 'VELMOR', getdate(), 1001, 'PASS', 'test')")
                     .raised);
    state = read();
    EXPECT_FALSE(state.checks.first().required);
    EXPECT_EQ(state.checks.first().today.date(), clock->now().date());
}

TEST_P(LaboratoryReaderTest, SendsOnlyTheStationsOwnQuestionsAndTheView)
{
    read();
    const QStringList asked = {"select * from labrack.dbo.TBL_TestGroup_Count('VELMOR',null) where isWeighed = 1 ",
                               "labrack.dbo.get_rack_priority 'VELMOR' , '", "labrack.dbo.outstanding_racks  @lab_code",
                               LaboratoryReader::HoldsQuery, "select  ibl.* ",
                               "exec labrack.dbo.check_standard_required @labcode = 'VELMOR', @instrumentId = 'BAL01'"};
    // Guards the loop below, which would otherwise pass with no statements at all.
    ASSERT_FALSE(recorder.statements.isEmpty());
    for (const QString& statement : std::as_const(recorder.statements)) {
        // Compared by prefix, because the per-group and per-instrument statements carry their own
        // values after the opening shown.
        const bool known = std::any_of(asked.cbegin(), asked.cend(),
                                       [&statement](const QString& start) { return statement.startsWith(start); });
        EXPECT_TRUE(known) << statement.toStdString();
    }
}

// Runs every test above once per backend, naming each run with support::backendName.
INSTANTIATE_TEST_SUITE_P(Backends, LaboratoryReaderTest, ::testing::Values(Backend::Embedded, Backend::FreeTds),
                         support::backendName);

// --- when the database does not answer everything ---------------------------------------------

class LaboratoryReaderFaults : public support::DemoLabTest {};

TEST_F(LaboratoryReaderFaults, ADatabaseThatCannotBeOpenedIsAskedOnceAndSaysWhy)
{
    RecordingFactory recorder(factory);
    const QString missing = home.filePath(QStringLiteral("gone.db"));
    LaboratoryReader reader(QStringLiteral("Embedded=") + missing, recorder, *clock);
    const LaboratoryState state = reader.read({"BAL01"});
    EXPECT_FALSE(state.read);
    // No statement is recorded because the failure comes at opening, before anything is executed.
    EXPECT_TRUE(recorder.statements.isEmpty());
    ASSERT_EQ(state.problems.size(), 1);
    EXPECT_TRUE(state.problems.first().startsWith("The laboratory database could not be read. The database answered:\n"
                                                  "The laboratory database could not be opened"))
        << state.problems.first().toStdString();
    EXPECT_TRUE(state.problems.first().contains(missing));
    // readAt is set from the clock even when nothing could be read.
    EXPECT_EQ(state.readAt, clock->now());
}

TEST_F(LaboratoryReaderFaults, APartThatFailsIsSaidAndTheRestIsRead)
{
    // Two faults are registered, one for outstanding_racks and one for rack_status, with the error
    // numbers and messages the expectations below look for.
    lab->faults().add({0, labdb::LabFault::Raise, "outstanding_racks", 50000, "the racks are being moved", {}, {}, false});
    lab->faults().add({0, labdb::LabFault::Raise, "rack_status", 208, "Invalid object name 'labrack.dbo.rack_status'.",
                       {}, {}, false});
    LaboratoryReader reader(connectString(), factory, *clock);
    const LaboratoryState state = reader.read({"BAL01"});
    EXPECT_TRUE(state.read);
    EXPECT_FALSE(state.waiting.isEmpty());
    EXPECT_FALSE(state.batches.isEmpty());
    EXPECT_EQ(state.checks.size(), 1);
    // The hold failure shows only in allHolds and holdsMissing.
    EXPECT_FALSE(state.allHolds);
    EXPECT_EQ(state.holdsMissing, "Error[208]\n\nInvalid object name 'labrack.dbo.rack_status'.");
    // outstanding_racks is asked once per waiting group, so each group adds one problem and none
    // comes from the holds.
    ASSERT_EQ(state.problems.size(), state.waiting.size());
    EXPECT_EQ(state.problems.first(), "The waiting racks of KF could not be read. The database answered:\n"
                                      "Error[50000]\n\nthe racks are being moved");
}

TEST_F(LaboratoryReaderFaults, WithoutAConnectionNothingIsAsked)
{
    RecordingFactory recorder(factory);
    // An empty connect string stops the reader before any statement is sent, and the problem names
    // where the connection should be configured.
    LaboratoryReader reader(QString(), recorder, *clock);
    const LaboratoryState state = reader.read({"BAL01"});
    EXPECT_FALSE(state.read);
    EXPECT_TRUE(recorder.statements.isEmpty());
    EXPECT_EQ(state.problems,
              QStringList{"No laboratory database is named: site.ini has no connection under [database]."});
}
