/*
 * Tests what the station writes to its journal folder. Each weighing gets one record with its
 * operator, sample, balance line and outcome, a weight the database refuses is recorded with the
 * text the operator saw, and going to sleep and ending the program are recorded as events. Records
 * are read back from the journal files through support::journalRecords, and the day's file is then
 * checked as intact.
 */
#include "StationFixture.h"

#include "journal/JournalCheck.h"
#include "station/Form_StableResult.h"
#include "support/JournalFile.h"

using namespace ws;
using namespace ws::station;

namespace {

class Station_Journal : public test::StationFixture {
protected:
    QString folder() const { return home.filePath(QStringLiteral("journal")); }
    // Records of one event, in the order they were written.
    QList<QJsonObject> records(const QString& event) const { return support::journalRecords(folder(), event); }
    QStringList events() const
    {
        QStringList names;
        for (const QJsonObject& record : support::journalRecords(folder()))
            names.append(record.value("event").toString());
        return names;
    }
};

TEST_F(Station_Journal, AWeighingIsJournaledWithItsOperatorSampleBalanceLineAndOutcome)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    // Three saves on one sample: a negative reading is refused, the second wait is cancelled
    // before any reading, and 1.5000 is saved.
    weigh(QStringLiteral("-1.0005"));
    test().img_save_Click();
    ASSERT_NE(test().stableResult(), nullptr);
    test().stableResult()->cmd_Cancel_Click();
    weigh(QStringLiteral("1.5000"));

    const QList<QJsonObject> weighings = records("weighing");
    ASSERT_EQ(weighings.size(), 3);
    struct Expected {
        const char* outcome;
        const char* reading;
        const char* line;
        const char* saved;
        const char* message;
    };
    // Rows match records by index; the balance line keeps the port's padding and CRLF, while the
    // saved weight has three decimals, as the result table stores it.
    const Expected expected[] = {
        {"refused", "-1.0005", "S S     -1.0005 g\r\n", "", "A negative weight value is not a valid"},
        {"cancelled", "", "", "", ""},
        {"saved", "1.5000", "S S      1.5000 g\r\n", "1.500", ""},
    };
    for (int i = 0; i < 3; ++i) {
        const QJsonObject& record = weighings[i];
        SCOPED_TRACE(expected[i].outcome);
        EXPECT_EQ(record.value("outcome").toString(), expected[i].outcome);
        EXPECT_EQ(record.value("reading").toString().trimmed(), expected[i].reading);
        EXPECT_EQ(record.value("balance line").toString(), expected[i].line);
        EXPECT_EQ(record.value("weight saved").toString(), expected[i].saved);
        EXPECT_EQ(record.value("message").toString(), expected[i].message);
        EXPECT_EQ(record.value("station").toString(), "test-station");
        EXPECT_EQ(record.value("instrument").toString(), "BAL01");
        EXPECT_EQ(record.value("employee").toString(), "1001");
        EXPECT_EQ(record.value("employee name").toString(), "Ann Weigher");
        EXPECT_EQ(record.value("test group").toString(), "KF");
        EXPECT_EQ(record.value("rack").toString(), "VEL-KF-0001");
        // The journal counts positions from 1, while the rack index counts from 0.
        EXPECT_EQ(record.value("position").toString(), QString::number(index + 1));
        EXPECT_EQ(record.value("sample").toString(), order);
        EXPECT_EQ(record.value("run").toString(), "1");
        // The manual clock is not advanced here, so every record carries the time of now().
        EXPECT_EQ(record.value("time").toString(), journal::Journal::timeText(clock->now()));
    }
    // The journaled saved weight equals the result table's value once its padding is trimmed.
    EXPECT_EQ(weighings[2].value("weight saved").toString(), storedWeight(order, "KF").toString().trimmed());
    EXPECT_EQ(events(), (QStringList{"login", "rack taken", "weighing", "weighing", "weighing"}));
    // After all the writes, JournalCheck must still find the day's file intact.
    EXPECT_TRUE(journal::JournalCheck::checkFile(journal->fileFor(clock->now().date())).intact);
}

TEST_F(Station_Journal, AWeightTheDatabaseRefusesIsJournaledWithWhatTheOperatorWasTold)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString labId = stored("SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = ?", {workOrder(index)}).toString();
    // The sample's KF test is marked completed, so the database is expected to refuse the weight.
    rows(QStringLiteral("update lab.dbo.testgroup_kf set date_completed = getdate() where lab_id = ") + labId);
    weigh(QStringLiteral("1.5000"));

    const QList<QJsonObject> weighings = records("weighing");
    ASSERT_EQ(weighings.size(), 1);
    EXPECT_EQ(weighings[0].value("outcome").toString(), "refused");
    EXPECT_EQ(weighings[0].value("weight saved").toString(), "");
    // The journal keeps the exact text of the last alert the operator saw.
    EXPECT_EQ(weighings[0].value("message").toString(), dialogs.alerts.last());
    // The sample is named as the technician sees it on the rack.
    EXPECT_TRUE(dialogs.alerts.last().startsWith("The weight of sample " + workOrder(index) + " was not saved: "));
}

TEST_F(Station_Journal, TheEndOfASessionAndOfTheProgramAreJournaled)
{
    ASSERT_GE(openKfSample(), 0);
    // Hibernate gives the rack back, and that is recorded between sleep and logout.
    login().Hibernate();
    station->exit();

    EXPECT_EQ(events(), (QStringList{"login", "rack taken", "sleep", "rack given back", "logout", "program end"}));
    const QList<QJsonObject> given = records("rack given back");
    ASSERT_EQ(given.size(), 1);
    EXPECT_EQ(given[0].value("rack").toString(), "VEL-KF-0001");
    EXPECT_EQ(given[0].value("employee").toString(), "1001");
}

} // namespace
