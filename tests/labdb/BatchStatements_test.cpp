/*
 * Runs the station's batch statements against the LabFixture database and checks the rows the
 * procedures answer. Covered are creating and updating a batch, per-position lists, deleting
 * positions, closing, refusals with an error number and message, open batches per instrument,
 * batch file folders, verification status and a test action. BatchTest's helpers wrap the
 * statement builders: save creates or updates, loaded reads one column across a batch's sample
 * rows, and activeNames lists a group's active batch names. The demo data supplies one open batch
 * per instrument, and the fixture's clock is what the verification test moves.
 */
#include "LabFixture.h"
#include "StationTexts.h"

#include <QDir>

namespace ws::labdb::test {
namespace {

class BatchTest : public LabFixture {
protected:
    // Saves a batch as the batch record does and answers the procedure's row.
    ResultTable save(const QString& id, const QString& name, const QStringList& ids, const QStringList& types,
                     const QStringList& weights, const QStringList& emps, const char* instrument = "TI006",
                     const char* group = "KF")
    {
        // The lists are parallel, one entry per position; an empty string leaves that field empty.
        return rows(texts::saveBatch(id, name, ids, types, weights, emps, QString::fromLatin1(instrument),
                                     QString::fromLatin1(group)));
    }

    QStringList loaded(const QString& id, const char* column, const char* instrument = "TI006")
    {
        const ResultTable table = rows(texts::batchSamples(id, QString::fromLatin1(instrument), QStringLiteral("KF")));
        QStringList values;
        for (int r = 0; r < table.rows.size(); ++r)
            values.append(text(table.value(r, QString::fromLatin1(column))));
        return values;
    }

    QStringList activeNames(const QString& group)
    {
        const ResultTable table = rows(texts::activeBatch(group));
        QStringList names;
        for (int r = 0; r < table.rows.size(); ++r)
            names.append(text(table.value(r, "BATCH")));
        return names;
    }
};

TEST_F(BatchTest, SavingWithoutAnIdCreatesABatchThenSavingAgainUpdatesIt)
{
    // "null" goes into the statement unquoted, so no id or name is given; the procedure creates
    // the batch and names it.
    const ResultTable created = save("null", "null", {"BLANK", "00101005", ""}, {"BLANK", "SAMPLE", ""},
                                     {"1.0", "", ""}, {"1001", "", ""});
    ASSERT_EQ(created.rows.size(), 1);
    EXPECT_EQ(created.value(0, "ERROR").toInt(), 0);
    const QString id = text(created.value(0, "BATCH_ID"));
    // The number after the dash counts on from the batches already named like this.
    EXPECT_EQ(text(created.value(0, "BATCH_NAME")), "KFC12012026-02"); // -01 is the demo's open batch
    EXPECT_EQ(loaded(id, "SAMPLE_ID"), (QStringList{"BLANK", "00101005", ""}));

    // Passing the id updates that batch in place. The name is quoted as text, while "null" stays
    // bare.
    const ResultTable updated = save(id, "'KFC12012026-02'", {"BLANK", "00101005", "STD5000"},
                                     {"BLANK", "SAMPLE", "STANDARD"}, {"1.0", "1.0123", "0.9987"},
                                     {"1001", "1002", "1002"});
    EXPECT_EQ(updated.value(0, "ERROR").toInt(), 0);
    EXPECT_EQ(text(updated.value(0, "BATCH_ID")), id);
    EXPECT_EQ(loaded(id, "POSITION"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(loaded(id, "SAMPLE_TYPE"), (QStringList{"BLANK", "SAMPLE", "STANDARD"}));
    EXPECT_EQ(loaded(id, "WEIGHT"), (QStringList{"1.0", "1.0123", "0.9987"}));
    EXPECT_EQ(loaded(id, "EMP_NUM"), (QStringList{"1001", "1002", "1002"}));
    // Every sample row carries the batch name and an ERROR of 0.
    EXPECT_EQ(loaded(id, "BATCH"), QStringList(3, "KFC12012026-02"));
    EXPECT_EQ(loaded(id, "ERROR"), QStringList(3, "0"));
    EXPECT_EQ(activeNames("KF"), (QStringList{"KFC12012026-01", "KFC12012026-02"}));
}

TEST_F(BatchTest, ListsWithMissingValuesKeepEveryPositionInPlace)
{
    // SAMPLE_COUNT counts only the filled positions: two of the three.
    const ResultTable created = save("null", "null", {"A", "", "C"}, {"SAMPLE", "", "STANDARD"}, {"", "", ""},
                                     {"", "", ""});
    const QString id = text(created.value(0, "BATCH_ID"));
    EXPECT_EQ(loaded(id, "SAMPLE_ID"), (QStringList{"A", "", "C"}));
    EXPECT_EQ(loaded(id, "SAMPLE_TYPE"), (QStringList{"SAMPLE", "", "STANDARD"}));
    EXPECT_EQ(text(created.value(0, "SAMPLE_COUNT")), "2");
}

TEST_F(BatchTest, DeletingAPositionEmptiesItAndClosingTakesTheBatchOffTheLists)
{
    // A name given by the caller is used as it is.
    const QString id = text(save("null", "'KF-RUN-7'", {"BLANK", "00101005"}, {"BLANK", "SAMPLE"}, {"1.0", "1.01"},
                                 {"1001", "1001"})
                                .value(0, "BATCH_ID"));
    // Deleting position 2 empties it but keeps its slot, so two rows remain.
    ResultTable answer = rows(texts::deletePosition(id, QStringLiteral("2")));
    EXPECT_EQ(answer.value(0, "ERROR").toInt(), 0);
    EXPECT_EQ(loaded(id, "SAMPLE_ID"), (QStringList{"BLANK", ""}));
    // A position the batch lacks gives a positive ERROR and a message that names the batch by its
    // name.
    answer = rows(texts::deletePosition(id, QStringLiteral("9")));
    EXPECT_GT(answer.value(0, "ERROR").toInt(), 0);
    EXPECT_EQ(text(answer.value(0, "MESSAGE")), "Batch KF-RUN-7 has no position 9.");

    EXPECT_TRUE(activeNames("KF").contains("KF-RUN-7"));
    // A closed batch leaves both the active list and the available list.
    answer = rows(texts::closeBatch(id, dir.filePath("BLANK.csv")));
    EXPECT_EQ(answer.value(0, "ERROR").toInt(), 0);
    EXPECT_FALSE(activeNames("KF").contains("KF-RUN-7"));
    const ResultTable available = rows(texts::availableBatches("TI006", "KF"));
    for (int r = 0; r < available.rows.size(); ++r)
        EXPECT_NE(text(available.value(r, "BATCH_ID")), id);

    // After closing, a second close, a save and a delete are all refused with a positive ERROR.
    answer = rows(texts::closeBatch(id, QStringLiteral("again.csv")));
    EXPECT_GT(answer.value(0, "ERROR").toInt(), 0);
    answer = save(id, "null", {"X"}, {"SAMPLE"}, {""}, {""});
    EXPECT_GT(answer.value(0, "ERROR").toInt(), 0);
    EXPECT_EQ(text(answer.value(0, "MESSAGE")), "Batch KF-RUN-7 is closed and cannot be changed.");
    answer = rows(texts::deletePosition(id, QStringLiteral("1")));
    EXPECT_GT(answer.value(0, "ERROR").toInt(), 0);
}

TEST_F(BatchTest, ClosingABatchLeavesItsWeighedSamplesPending)
{
    // Sample 00101001 is weighed in the demo's open KF batch.
    const ResultTable open = rows(texts::availableBatches("TI006", "KF"));
    ASSERT_EQ(open.rows.size(), 1);
    rows(texts::closeBatch(text(open.value(0, "BATCH_ID")), QStringLiteral("00101001.csv")));
    const ResultTable load = rows(texts::rackLoad(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"), true));
    EXPECT_EQ(text(load.value(0, "STATUS")), "PENDING");
    EXPECT_EQ(text(load.value(2, "STATUS")), "DONE");
}

// A statement text with the ERROR and MESSAGE of the single row it must answer.
struct RefusalCase {
    QString statement;
    int error;
    const char* message;
};

class BatchRefusalTest : public LabFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(BatchRefusalTest, IsAnsweredWithErrorAndMessage)
{
    const ResultTable table = rows(GetParam().statement);
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.value(0, "ERROR").toInt(), GetParam().error);
    EXPECT_EQ(text(table.value(0, "MESSAGE")), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BatchRefusalTest,
    ::testing::Values(
        RefusalCase{texts::saveBatch("null", "'..\\evil'", {"A"}, {"SAMPLE"}, {""}, {""}, "TI006", "KF"), 7,
                    "A batch name must not be blank nor contain path separators or \"..\"."},
        RefusalCase{texts::saveBatch("null", "'a/b'", {"A"}, {"SAMPLE"}, {""}, {""}, "TI006", "KF"), 7,
                    "A batch name must not be blank nor contain path separators or \"..\"."},
        RefusalCase{texts::saveBatch("null", "null", {"A"}, {"SAMPLE"}, {""}, {""}, "TI999", "KF"), 3,
                    "Instrument TI999 is not known."},
        RefusalCase{texts::saveBatch("null", "null", {"A"}, {"SAMPLE"}, {""}, {""}, "TI006", "TBN"), 4,
                    "Instrument TI006 runs KF, not TBN."},
        RefusalCase{texts::saveBatch("null", "null", QStringList(20, "A"), QStringList(20, "SAMPLE"), QStringList(20, ""),
                                     QStringList(20, ""), "TI002", "TBN"),
                    5, "Instrument TI002 holds at most 19 positions; the batch has 20."},
        RefusalCase{texts::saveBatch("null", "null", {"A"}, {"SAMPLE"}, {"heavy"}, {""}, "TI006", "KF"), 6,
                    "The weight 'heavy' at position 1 is not a number."},
        RefusalCase{QStringLiteral("exec labrack.dbo.set_batch_samples    @batch_id = null, @batch_name = null, "
                                   "@sample_id = ',A,B,,', @sample_type = ',SAMPLE,,', @weight = ',,,,', "
                                   "@emp_num = ',,,,', @instrument_id = 'TI006', @test_group = 'KF', "
                                   "@lab_code = 'VELMOR'"),
                    2, "The position lists do not have the same length."},
        RefusalCase{texts::saveBatch("4242", "null", {"A"}, {"SAMPLE"}, {""}, {""}, "TI006", "KF"), 8,
                    "Batch 4242 does not exist."},
        RefusalCase{texts::batchSamples("4242", "TI006", "KF"), 1, "Batch 4242 does not exist."},
        RefusalCase{texts::closeBatch("4242", "x.csv"), 1, "Batch 4242 does not exist."}));

TEST_F(BatchTest, ABatchWithoutIdLoadsNoRows)
{
    // Without an id no rows come back at all, not even an error row.
    EXPECT_TRUE(rows(texts::batchSamples("null", "TI006", "KF")).rows.isEmpty());
}

TEST_F(BatchTest, OpenBatchesOfEachInstrument)
{
    struct Case {
        const char* instrument;
        const char* group;
        const char* batch;
    };
    // TI003 runs TBN but its batch carries a TBM prefix, and both show under TBN. The group is
    // matched without regard to case ("TAN Auto", "TAN AUTO").
    for (const Case& c : {Case{"TI002", "TBN", "TBN12012026-01"}, Case{"TI003", "TBN", "TBM12012026-01"},
                          Case{"TI005", "TAN Auto", "PCT12012026-01"}, Case{"TI006", "KF", "KFC12012026-01"}}) {
        const ResultTable table = rows(texts::availableBatches(c.instrument, c.group));
        ASSERT_EQ(table.rows.size(), 1) << c.instrument;
        EXPECT_EQ(text(table.value(0, "BATCH")), c.batch);
        EXPECT_EQ(table.value(0, "ERROR").toInt(), 0);
    }
    EXPECT_EQ(activeNames("TAN AUTO"), QStringList{"PCT12012026-01"});
    EXPECT_EQ(activeNames("TBN"), (QStringList{"TBN12012026-01", "TBM12012026-01"}));
}

TEST_F(BatchTest, BatchFileFolderPerInstrumentAndTestGroup)
{
    struct Case {
        const char* instrument;
        const char* group;
        QString folder;
    };
    // The answered folders are absolute and end with a slash.
    const QString home = QDir(dir.path()).absolutePath();
    for (const Case& c : {Case{"TI005", "TAN Auto", home + "/batchfiles/TI005/"},
                          Case{"TI003", "TBN", home + "/batchfiles/TI003/"},
                          Case{"TI002", "TBN", home + "/batchfiles/TI002/"},
                          Case{"TI006", "KF", home + "/batchfiles/TI006/"}, Case{"TI006", "TBN", "NULL"}}) {
        const ResultTable table = rows(texts::batchFileLocation(c.instrument, c.group));
        ASSERT_EQ(table.columns, QStringList{"batchfile_location"});
        // The column is named in lower case, and the value is read by its upper-case name.
        EXPECT_EQ(text(table.value(0, "BATCHFILE_LOCATION")), c.folder);
        if (c.folder != QLatin1String("NULL"))
            EXPECT_TRUE(QDir(c.folder).exists());
    }
}

TEST_F(BatchTest, VerificationIsRequiredUntilAPassIsRecordedTheSameDay)
{
    // Joins the flag and the last date with a space, for example "Y NULL" for a balance never
    // verified.
    const auto required = [this](const char* instrument) {
        const ResultTable table = rows(texts::checkRequired(QString::fromLatin1(instrument)));
        return text(table.value(0, "CHECK_REQUIRED")) + " " + text(table.value(0, "LAST_VERIFICATION_DATE"));
    };
    EXPECT_EQ(required("BAL01"), "Y 2026-11-30 07:45:00");
    EXPECT_EQ(required("BAL02"), "Y NULL");

    // A FAIL changes neither the flag nor the date; the result text is name=value pairs, each
    // ending in ';'.
    rows(texts::saveCheck("BAL01", 1001, "FAIL", "2g_RESULT=2.1;2g_TOLERANCE=0.001;"));
    EXPECT_EQ(required("BAL01"), "Y 2026-11-30 07:45:00");

    // A PASS late in the day clears the flag and records that time as the last verification.
    clock->setNow(QDateTime(QDate(2026, 12, 1), QTime(23, 59)));
    EXPECT_TRUE(run(texts::saveCheck("BAL01", 1001, "PASS",
                                     "2g_RESULT=2.0001;2g_TOLERANCE=0.001;10g_RESULT=10.0002;10g_TOLERANCE=0.002;"
                                     "100g_RESULT=100.0003;100g_TOLERANCE=0.005;"))
                    .errors.isEmpty());
    EXPECT_EQ(required("BAL01"), "N 2026-12-01 23:59:00");
    EXPECT_EQ(required("BAL02"), "Y NULL");

    // Just after midnight that pass belongs to the day before, so verification is required again.
    clock->setNow(QDateTime(QDate(2026, 12, 2), QTime(0, 1)));
    EXPECT_EQ(required("BAL01"), "Y 2026-12-01 23:59:00");
}

TEST_F(BatchTest, ARecordedCheckKeepsItsValues)
{
    // The stored row keeps the instrument, the lab code, the clock's time and the result text
    // unchanged.
    rows(texts::saveCheck("BAL01", 1002, "PASS", "2g_RESULT=2.0001;"));
    const ResultTable table = rows(QStringLiteral("select * from labrack.dbo.instrument_checkStd where emp_num = 1002 "
                                                  "and status = 'PASS'"));
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(text(table.value(0, "INSTRUMENT_ID")), "BAL01");
    EXPECT_EQ(text(table.value(0, "LAB_CODE")), "VELMOR");
    EXPECT_EQ(text(table.value(0, "DATE_CREATED")), "2026-12-01 09:30:00");
    EXPECT_EQ(text(table.value(0, "RESULT")), "2g_RESULT=2.0001;");
}

TEST_F(BatchTest, ATestActionFinishesTheTest)
{
    // The group is passed with a trailing space and the action still finishes the test.
    const ResultTable table = rows(texts::batchTestAction(QStringLiteral("KF "), QStringLiteral("00101006"), 1001,
                                                          QStringLiteral("NO SAMPLE")));
    EXPECT_EQ(text(table.value(0, "LAB_STATUS")), "DONE");
    const ResultTable load = rows(texts::rackLoad(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"), true));
    EXPECT_EQ(load.rows.size(), 23); // a finished test leaves the rack
}

} // namespace
} // namespace ws::labdb::test
