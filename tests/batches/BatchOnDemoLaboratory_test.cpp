/*
 * Runs Batch and ImportFileWriter against the demo laboratory database from DemoLabTest, so names,
 * counts and refusals come from the database rather than scripted answers. Batches are changed
 * through the record under test. They are read back through a separate record in loaded, so the
 * positions under test stay untouched. The tests cover creating, reloading and editing batches,
 * keeping empty positions, deleting and closing, refusals with their exact messages, each
 * instrument's open batch and file folder, writing an import file and finishing a test.
 */
#include "batches/Batch.h"
#include "batches/ImportFileWriter.h"
#include "batches/KfImportFormat.h"
#include "core/Laboratory.h"
#include "support/DemoLabTest.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace ws::batches {
namespace {

const QString Instrument = QStringLiteral("TI005");
const QString Group = QStringLiteral("TAN Auto");

// The batch record on the demo laboratory.
class BatchOnDemoLaboratory : public support::DemoLabTest {
protected:
    // Positions carry the id the target record holds at the time, which is null for a new batch;
    // the operator defaults to 1001.
    void addPosition(Batch& target, int position, const QVariant& id, const QString& type, const QVariant& weight,
                     const QVariant& employee = 1001)
    {
        target.Add_New_Batch_Sample(target.Batch_Id(), position, id, type, weight, QVariant(), QVariant(), QVariant(),
                                    QVariant(), employee);
    }

    QStringList activeBatchNames(const QString& group = Group)
    {
        return column(batch.get_active_batch(group), QStringLiteral("BATCH"));
    }

    // One column of a stored batch as the batch record loads it.
    QStringList loaded(const QVariant& id, const char* name, const QString& instrument = Instrument,
                       const QString& group = Group)
    {
        // A separate record, so loading does not replace the positions held by batch.
        Batch reader{db, session, dialogs, [this] { return operatorNumber; }};
        return column(reader.Get_Batch_Samples(id, instrument, core::LabCode, group), QString::fromLatin1(name));
    }

    // STATUS of the latest run of a sample's test.
    QString trackingStatus(const char* workOrder, const char* group)
    {
        // Newest run first, so the first row read is the latest run of the sample's test.
        return stored(QStringLiteral("SELECT t.STATUS FROM lab_tracking t JOIN lab_samples s ON s.LAB_ID = t.LAB_ID "
                                     "WHERE s.WORK_ORDER_NO = ? AND t.TEST_GROUP = ? ORDER BY t.RUN_NO DESC"),
                      {workOrder, group})
            .toString();
    }

    qint16 operatorNumber = 1001;
    Batch batch{db, session, dialogs, [this] { return operatorNumber; }};
};

TEST_F(BatchOnDemoLaboratory, ABatchIsCreatedReloadedAndEdited)
{
    addPosition(batch, 1, "PCS480", "STANDARD", "5.0100");
    addPosition(batch, 2, "00104016", "SAMPLE", "5.1123", 1002);
    addPosition(batch, 3, "00104017", "SAMPLE", QVariant());
    ASSERT_TRUE(batch.Save_Batch(QVariant(), QVariant(), Instrument, Group));
    const QVariant id = batch.Batch_Id();
    const QString name = batch.Batch_Name();
    // Saving with a null id and name has the database create the batch and choose its name.
    EXPECT_EQ(name, "PCT12012026-02"); // -01 is the demo's open batch
    EXPECT_EQ(activeBatchNames(), (QStringList{"PCT12012026-01", "PCT12012026-02"}));
    // Position 3 has no weight, so the batch is not all weighed.
    EXPECT_FALSE(session.Batch_AllWeighed);
    EXPECT_EQ(loaded(id, "POSITION"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(loaded(id, "SAMPLE_TYPE"), (QStringList{"STANDARD", "SAMPLE", "SAMPLE"}));
    // EMP_NUM comes back empty for the unweighed third position, though 1001 was passed for it.
    EXPECT_EQ(loaded(id, "EMP_NUM"), (QStringList{"1001", "1002", ""}));
    EXPECT_EQ(loaded(id, "BATCH"), QStringList(3, name));
    EXPECT_EQ(loaded(id, "ERROR"), QStringList(3, "0"));

    Batch reloaded{db, session, dialogs, [this] { return operatorNumber; }};
    // Loading fills the fresh record's positions; the rows it returns are only closed.
    reloaded.Get_Batch_Samples(id, Instrument, core::LabCode, Group).close();
    ASSERT_EQ(reloaded.sample().size(), 3);
    EXPECT_EQ(reloaded.sample()[0].Sample_ID(), QVariant("PCS480"));
    EXPECT_EQ(reloaded.sample()[1].Weight().toString(), "5.1123");
    EXPECT_EQ(reloaded.sample()[2].Position(), 3);

    reloaded.sample()[2].setWeight("5.2001");
    // Saving again with the id and name updates the same batch, and with the third weight set
    // every position is weighed.
    ASSERT_TRUE(reloaded.Save_Batch(id, name, Instrument, Group));
    EXPECT_EQ(reloaded.Batch_Id().toLongLong(), id.toLongLong());
    EXPECT_TRUE(session.Batch_AllWeighed);
    EXPECT_EQ(loaded(id, "WEIGHT"), (QStringList{"5.0100", "5.1123", "5.2001"}));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

TEST_F(BatchOnDemoLaboratory, EmptyPositionsKeepTheirPlace)
{
    addPosition(batch, 1, "A", "SAMPLE", QVariant());
    // Position 2 has no sample id or type; it is stored empty and loads back in its place between
    // A and C.
    addPosition(batch, 2, QVariant(), "", QVariant());
    addPosition(batch, 3, "C", "STANDARD", QVariant());
    ASSERT_TRUE(batch.Save_Batch(QVariant(), QVariant(), QStringLiteral("TI006"), QStringLiteral("KF")));
    const QVariant id = batch.Batch_Id();
    EXPECT_EQ(loaded(id, "SAMPLE_ID", QStringLiteral("TI006"), QStringLiteral("KF")), (QStringList{"A", "", "C"}));
    EXPECT_EQ(loaded(id, "SAMPLE_TYPE", QStringLiteral("TI006"), QStringLiteral("KF")),
              (QStringList{"SAMPLE", "", "STANDARD"}));
    // SAMPLE_COUNT is 2 for three positions, because the empty position is not counted.
    EXPECT_EQ(stored(QStringLiteral("SELECT SAMPLE_COUNT FROM labrack_instrument_batch_log WHERE BATCH_ID = ?"),
                     {id})
                  .toInt(),
              2);
}

TEST_F(BatchOnDemoLaboratory, DeletingAPositionEmptiesItAndAClosedBatchLeavesTheListsAndStaysAsItIs)
{
    const QString kf = QStringLiteral("KF");
    const QString coulometer = QStringLiteral("TI006");
    addPosition(batch, 1, "BLANK", "BLANK", "1.0");
    addPosition(batch, 2, "00101005", "SAMPLE", "1.01");
    // A name given on save is kept instead of a generated one.
    ASSERT_TRUE(batch.Save_Batch(QVariant(), QStringLiteral("KF-RUN-7"), coulometer, kf));
    const QVariant id = batch.Batch_Id();
    EXPECT_EQ(batch.Batch_Name(), "KF-RUN-7");

    ASSERT_TRUE(batch.Del_Sample_Position(id, 2));
    EXPECT_EQ(batch.sample()[1].Sample_ID().toString(), "");
    EXPECT_EQ(batch.sample()[1].Position(), 2);
    EXPECT_EQ(loaded(id, "SAMPLE_ID", coulometer, kf), (QStringList{"BLANK", ""}));
    // The batch has no position 9, so the database refuses and its message is shown.
    EXPECT_FALSE(batch.Del_Sample_Position(id, 9));
    EXPECT_EQ(dialogs.alerts, QStringList{"Batch KF-RUN-7 has no position 9."});

    EXPECT_TRUE(activeBatchNames(kf).contains("KF-RUN-7"));
    // Closing takes the batch out of the active batches and out of the available racks.
    ASSERT_TRUE(batch.Set_Batch_Closed(id, home.filePath(QStringLiteral("BLANK.csv"))));
    EXPECT_FALSE(activeBatchNames(kf).contains("KF-RUN-7"));
    EXPECT_FALSE(column(batch.Get_Available_Racks(coulometer, kf), QStringLiteral("BATCH_ID")).contains(id.toString()));

    dialogs.alerts.clear();
    // A closed batch refuses closing, saving and deleting, each with one alert. Only the save's
    // alert carries the SaveError prefix, and the stored positions stay as they were.
    EXPECT_FALSE(batch.Set_Batch_Closed(id, QStringLiteral("again.csv")));
    EXPECT_FALSE(batch.Save_Batch(id, batch.Batch_Name(), coulometer, kf));
    EXPECT_FALSE(batch.Del_Sample_Position(id, 1));
    ASSERT_EQ(dialogs.alerts.size(), 3);
    EXPECT_EQ(dialogs.alerts[1],
              "Error occured during save:\r\n\r\nBatch KF-RUN-7 is closed and cannot be changed.");
    EXPECT_EQ(loaded(id, "SAMPLE_ID", coulometer, kf), (QStringList{"BLANK", ""}));
}

TEST_F(BatchOnDemoLaboratory, ClosingABatchLeavesItsWeighedSamplesPending)
{
    // Sample 00101001 is weighed in the demo's open KF batch; 00101003 is weighed in none.
    ASSERT_EQ(trackingStatus("00101001", "KF"), "READY");
    const QStringList open =
        column(batch.Get_Available_Racks(QStringLiteral("TI006"), QStringLiteral("KF")), QStringLiteral("BATCH_ID"));
    ASSERT_EQ(open.size(), 1);
    // The demo has one open KF batch on TI006, and it is the one closed here.
    ASSERT_TRUE(batch.Set_Batch_Closed(open.first(), QStringLiteral("00101001.csv")));
    // Closing sets the weighed sample's test from READY to PENDING; 00101003, weighed in no batch,
    // stays READY.
    EXPECT_EQ(trackingStatus("00101001", "KF"), "PENDING");
    EXPECT_EQ(trackingStatus("00101003", "KF"), "READY");
}

struct RefusalCase {
    const char* name;
    std::function<bool(Batch&)> call;
    QString message;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class BatchRefusal : public BatchOnDemoLaboratory, public ::testing::WithParamInterface<RefusalCase> {};

// Each case must fail and show exactly one alert, the database's message.
TEST_P(BatchRefusal, ShowsTheDatabasesReason)
{
    EXPECT_FALSE(GetParam().call(batch));
    EXPECT_EQ(dialogs.alerts, QStringList{GetParam().message});
}

// Saves positions "A" (the given number of them, with the weight) as a new batch, or as batch id.
std::function<bool(Batch&)> save(const char* name, const char* instrument, const char* group, int positions = 1,
                                 const char* weight = "", const QVariant& id = QVariant())
{
    // Captures by value; name, instrument and group are always string literals here, so the
    // pointers stay valid when the lambda runs later. Every position is sample "A" of type SAMPLE
    // with the same weight and the given id.
    return [=](Batch& b) {
        for (int p = 1; p <= positions; ++p)
            b.Add_New_Batch_Sample(id, p, "A", "SAMPLE", weight, QVariant(), QVariant(), QVariant(), QVariant(), 1001);
        return b.Save_Batch(id, QString::fromLatin1(name), QString::fromLatin1(instrument), QString::fromLatin1(group));
    };
}

// Put by failed saves before the database's message, spelled as the alerts spell it.
const QString SaveError = QStringLiteral("Error occured during save:\r\n\r\n");

// The closing case expects no prefix, because only failed saves add one.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BatchRefusal,
    ::testing::Values(
        RefusalCase{"a name climbing folders", save("..\\evil", "TI006", "KF"),
                    SaveError + "A batch name must not be blank nor contain path separators or \"..\"."},
        RefusalCase{"a name with a separator", save("a/b", "TI006", "KF"),
                    SaveError + "A batch name must not be blank nor contain path separators or \"..\"."},
        RefusalCase{"an unknown instrument", save("", "TI999", "KF"), SaveError + "Instrument TI999 is not known."},
        RefusalCase{"another test group", save("", "TI006", "TBN"), SaveError + "Instrument TI006 runs KF, not TBN."},
        RefusalCase{"too many positions", save("", "TI002", "TBN", 20),
                    SaveError + "Instrument TI002 holds at most 19 positions; the batch has 20."},
        RefusalCase{"a weight that is not a number", save("", "TI006", "KF", 1, "heavy"),
                    SaveError + "The weight 'heavy' at position 1 is not a number."},
        RefusalCase{"an unknown batch", save("", "TI006", "KF", 1, "", 4242), SaveError + "Batch 4242 does not exist."},
        RefusalCase{"closing an unknown batch",
                    [](Batch& b) { return b.Set_Batch_Closed(4242, QStringLiteral("x.csv")); },
                    "Batch 4242 does not exist."}));

TEST_F(BatchOnDemoLaboratory, AnUnknownBatchOrNoneLoadsNoPositions)
{
    db::Recordset rows = batch.Get_Batch_Samples(4242, QStringLiteral("TI006"), core::LabCode, QStringLiteral("KF"));
    // An unknown id gives one row with ERROR 1 and the reason, which is neither shown nor turned
    // into positions.
    ASSERT_FALSE(rows.eof());
    EXPECT_EQ(rows.field(QStringLiteral("ERROR")).toInt(), 1);
    EXPECT_EQ(rows.text(QStringLiteral("MESSAGE")), "Batch 4242 does not exist.");
    EXPECT_TRUE(batch.sample().isEmpty());

    // A null id loads no rows and shows nothing.
    EXPECT_TRUE(batch.Get_Batch_Samples(QVariant(), QStringLiteral("TI006"), core::LabCode, QStringLiteral("KF")).eof());
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

TEST_F(BatchOnDemoLaboratory, EachInstrumentHasItsOpenBatchAndItsFileFolder)
{
    struct Case {
        const char* instrument;
        const char* group;
        const char* batch;
    };
    const QString batchFiles = QDir(home.path()).absoluteFilePath(QStringLiteral("batchfiles"));
    // One open batch per instrument; TI002 and TI003 share the TBN group, yet each has a batch of
    // its own.
    for (const Case& c : {Case{"TI002", "TBN", "TBN12012026-01"}, Case{"TI003", "TBN", "TBM12012026-01"},
                          Case{"TI005", "TAN Auto", "PCT12012026-01"}, Case{"TI006", "KF", "KFC12012026-01"}}) {
        SCOPED_TRACE(c.instrument);
        const QString instrument = QString::fromLatin1(c.instrument);
        const QString group = QString::fromLatin1(c.group);
        db::Recordset rows = batch.Get_Available_Racks(instrument, group);
        ASSERT_FALSE(rows.eof());
        EXPECT_EQ(rows.text(QStringLiteral("BATCH")), c.batch);
        EXPECT_EQ(rows.field(QStringLiteral("ERROR")).toInt(), 0);
        rows.moveNext();
        EXPECT_TRUE(rows.eof());

        ASSERT_TRUE(batch.Set_BatchFile_Location(instrument, group));
        // The folder is the instrument's name under batchfiles in the test home, with a trailing
        // slash, and it exists after the call.
        EXPECT_EQ(batch.Export_Dir(), batchFiles + "/" + instrument + "/");
        EXPECT_TRUE(QDir(batch.Export_Dir()).exists());
    }
    // TI006 does not run TBN, so the lookup fails and the folder set for TI006 in the last case
    // stays.
    EXPECT_FALSE(batch.Set_BatchFile_Location(QStringLiteral("TI006"), QStringLiteral("TBN")));
    EXPECT_EQ(batch.Export_Dir(), batchFiles + "/TI006/");
    // "TAN AUTO" finds the batch of group "TAN Auto", so the group is matched regardless of case;
    // TBN lists the batches of both its instruments.
    EXPECT_EQ(activeBatchNames(QStringLiteral("TAN AUTO")), QStringList{"PCT12012026-01"});
    EXPECT_EQ(activeBatchNames(QStringLiteral("TBN")), (QStringList{"TBN12012026-01", "TBM12012026-01"}));
}

TEST_F(BatchOnDemoLaboratory, AWeighedBatchIsWrittenToItsFolderAndClosed)
{
    const QString kf = QStringLiteral("KF");
    addPosition(batch, 1, "BLANK", "BLANK", "1.0");
    addPosition(batch, 2, "00108002", "SAMPLE", "1.2345");
    addPosition(batch, 3, "STD5000", "STANDARD", "1.0005");
    ASSERT_TRUE(batch.Save_Batch(QVariant(), QVariant(), QStringLiteral("TI006"), kf));
    // The writer is given the session, whose current batch is set here and is found cleared once
    // the batch is closed.
    session.Curr_BatchId = batch.Batch_Id();
    session.Curr_BatchName = batch.Batch_Name();
    ASSERT_TRUE(activeBatchNames(kf).contains(batch.Batch_Name()));

    QString exportFolder;
    ImportFileWriter writer(batch, session, dialogs, *clock, QString());
    // The writer sets exportFolder to the folder it wrote into.
    ASSERT_TRUE(writer.Make_ImportFile(KfImportFormat(), exportFolder));

    EXPECT_EQ(exportFolder, home.filePath(QStringLiteral("batchfiles/TI006/")));
    // The file is named after 00108002, the one SAMPLE position, while the blank and the standard
    // are lines in it as well.
    QFile file(exportFolder + QStringLiteral("00108002.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One CRLF-ended line per position, in position order, with weight and unit at the end.
    EXPECT_EQ(file.readAll().toStdString(),
              "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g\r\n"
              "774 - Coulometer - water content,2,00108002,155,,,,,,,1.2345,g\r\n"
              "774 - Coulometer - water content,3,STD5000,155,,,,,,,1.0005,g\r\n");
    // Writing the file also closed the batch and cleared the current batch id, and one alert named
    // the file, the folder and the batch.
    EXPECT_FALSE(activeBatchNames(kf).contains(batch.Batch_Name()));
    EXPECT_EQ(session.Curr_BatchId.toString(), "");
    EXPECT_EQ(dialogs.alerts, QStringList{"The import file \"00108002.csv\" is written in the folder \"" + exportFolder
                                          + "\" and batch " + batch.Batch_Name() + " is closed."});
}

TEST_F(BatchOnDemoLaboratory, ATestActionFinishesTheTest)
{
    ASSERT_EQ(trackingStatus("00101006", "KF"), "READY");
    // "KF " with a trailing blank still finds the KF test. The action sets it to DONE and is
    // recorded under operator 1001.
    EXPECT_TRUE(batch.Remove_Sample(QStringLiteral("KF "), QStringLiteral("00101006"), QStringLiteral("NO SAMPLE")));
    EXPECT_EQ(trackingStatus("00101006", "KF"), "DONE");
    EXPECT_EQ(stored(QStringLiteral("SELECT ACTION FROM lab_test_actions WHERE EMP_NUM = 1001")).toString(),
              "NO SAMPLE");
}

} // namespace
} // namespace ws::batches
