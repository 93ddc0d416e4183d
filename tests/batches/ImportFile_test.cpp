/*
 * Drives ImportFileWriter through ImportFileFixture and checks four results: what lands on disk,
 * what the scripted database receives, what the operator is told, and what is left in the session.
 * A successful write leaves exactly one file, sends the close statement with that file's full
 * path, shows one alert and empties the session's batch values. The folder query comes before the
 * close, only for formats whose folder comes from the database and only while exportFolder is
 * empty. Every refusal or failure must leave the folders as they were, send no close and keep the
 * batch open. When only the close fails, later tries reuse the file already written.
 */
#include "support/TimeoutAlert.h"
#include "ImportFileFixture.h"

#include "support/SmallTmpfs.h"
#include "instruments/Catalogue.h"

namespace ws::batches {
namespace {

// A blank and one sample; the KF file takes the sample's id, 00108001.csv.
const QList<Position> kfBatch = {{"BLANK", "BLANK", "1.0"}, {"00108001", "SAMPLE", "1.1020"}};

// One batch written from start to finish: the instrument, the positions numbered from 1, the
// single file expected and its exact bytes with CRLF line ends.
struct WholeFileCase {
    const char* name;
    const char* instrument;
    QList<Position> positions;
    const char* fileName;
    QByteArray bytes;
    bool fetchesFolder; // the folder comes from the database, not from the site file
};

void PrintTo(const WholeFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// The TAN file leaves out the blank and the empty position but keeps batch positions, so the last
// sample is 4. KF and TBN-2min write the blank as a line, and TBN-2min writes a blank with no id
// or weight as BLANK weighing 1.0. The TBN record file has lines only for weighed positions. A
// batch without a sample names its file after the batch. Otherwise the name comes from the first
// sample, never from a standard or blank in front of it.
const WholeFileCase wholeFileCases[] = {
    {"TAN standard then samples, a blank and an empty position", "TI005",
     {{"STD5000", "STANDARD", "5.0100"},
      {"00104016", "SAMPLE", "5.1123"},
      {"BLANK", "BLANK", "1.0"},
      {"00104017", "SAMPLE", "5.2001"},
      {"", "", nullptr}},
     "00104016.txt",
     "TAN-ALG,1232026-1405,STD5000,1,5.0100,,,,,,,,\r\n"
     "TAN-ALG,1232026-1405,00104016,2,5.1123,,,,,,,,\r\n"
     "TAN-ALG,1232026-1405,00104017,4,5.2001,,,,,,,,\r\n",
     true},
    {"KF blank first, two samples, a standard last", "TI006",
     {{"BLANK", "BLANK", "1.0"},
      {"00108001", "SAMPLE", "1.1020"},
      {"00108002", "SAMPLE", "0.9876"},
      {"STD5000", "STANDARD", "1.0005"},
      {"", "", nullptr}},
     "00108001.csv",
     "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g\r\n"
     "774 - Coulometer - water content,2,00108001,155,,,,,,,1.1020,g\r\n"
     "774 - Coulometer - water content,3,00108002,155,,,,,,,0.9876,g\r\n"
     "774 - Coulometer - water content,4,STD5000,155,,,,,,,1.0005,g\r\n",
     true},
    {"TBN-2min blank without id, a sample, a standard", "TI003",
     {{"", "BLANK", nullptr},
      {"123456", "SAMPLE", "2.0415"},
      {"STDTBN", "STANDARD", "2.5000"},
      {"", "", nullptr}},
     "123456.csv",
     "TBN-2min,1,BLANK,,,,,,,,1.0,g\r\n"
     "TBN-2min,2,123456,,,,,,,,2.0415,g\r\n"
     "TBN-2min,3,STDTBN,,,,,,,,2.5000,g\r\n",
     true},
    {"TBN record file counts weighed positions only, with their batch index", "TI002",
     {{"STDTBN", "STANDARD", "2.5000"},
      {"00103001", "SAMPLE", "2.0415"},
      {"00103002", "SAMPLE", ""},
      {"", "", nullptr},
      {"00103003", "SAMPLE", "1.9987"}},
     "TBN_00103001.SSD",
     "HSD@\\14354\\2001030011\\3DevIdez\r\n"
     "SDA@\\1001030011\\210\\33\\4\\9W\\:0.02\\;2.0\r\n"
     "SDW@\\21\\3STDTBN\\42.5000\\51.0\\625.0\r\n"
     "SDW@\\22\\300103001\\42.0415\\51.0\\625.0\r\n"
     "SDW@\\25\\300103003\\41.9987\\51.0\\625.0\r\n",
     false},
    {"KF batch without a sample is named after the batch", "TI006",
     {{"BLANK", "BLANK", "1.0"}, {"STD5000", "STANDARD", "1.0005"}},
     "KFC12032026-01.csv",
     "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g\r\n"
     "774 - Coulometer - water content,2,STD5000,155,,,,,,,1.0005,g\r\n",
     true},
    {"TBN batch without a sample is named after the batch", "TI002",
     {{"STDTBN", "STANDARD", "2.5000"}},
     "TBN_KFC12032026-01.SSD",
     "HSD@\\14354\\2KFC12032026-011\\3DevIdez\r\n"
     "SDA@\\1KFC12032026-011\\210\\31\\4\\9W\\:0.02\\;2.0\r\n"
     "SDW@\\21\\3STDTBN\\42.5000\\51.0\\625.0\r\n",
     false},
};

class WholeFile : public ImportFileFixture, public ::testing::WithParamInterface<WholeFileCase> {
};

TEST_P(WholeFile, IsWrittenByteForByteAndTheBatchClosed)
{
    const WholeFileCase& c = GetParam();
    // The database answer carries a trailing separator, so the expected close path is folder, "/",
    // and the file name.
    answerFolder(folder() + QStringLiteral("/"));
    answerClosed(0, QString());
    fill(c.positions);

    ASSERT_TRUE(write(c.instrument));

    EXPECT_EQ(filesIn(folder()), QStringList{c.fileName});
    EXPECT_EQ(contentOf(c.fileName), c.bytes);
    const QString path = folder() + QStringLiteral("/") + c.fileName;
    QStringList expected{closeStatement(path)};
    // Formats that ask the database for their folder send the location query before the close. The
    // TBN record file uses the fixture's share instead, so it sends only the close and leaves
    // exportFolder empty.
    if (c.fetchesFolder) {
        const auto format = ImportFormat::forInstrument(c.instrument);
        expected = sentBy([&](Batch& b) { b.Set_BatchFile_Location(format->Instrument(), format->Test_Group()); })
            + expected;
    }
    EXPECT_EQ(factory.statements, expected);
    EXPECT_EQ(exportFolder, c.fetchesFolder ? folder() + QStringLiteral("/") : QString());
    EXPECT_EQ(dialogs.alerts, QStringList{writtenAndClosed(c.fileName)});

    // After a successful close the batch values are empty strings rather than null, and
    // Batch_AllWeighed is false.
    EXPECT_EQ(session.Curr_BatchId, QVariant(QStringLiteral("")));
    EXPECT_EQ(session.Curr_BatchName, QVariant(QStringLiteral("")));
    EXPECT_EQ(session.Curr_SampleId, QStringLiteral(""));
    EXPECT_EQ(session.Curr_SampleType, QStringLiteral(""));
    EXPECT_FALSE(session.Batch_AllWeighed);
}

INSTANTIATE_TEST_SUITE_P(ImportFiles, WholeFile, ::testing::ValuesIn(wholeFileCases));

struct StampCase {
    QDateTime when;
    const char* line;
};

void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.when.toString(Qt::ISODate).toStdString();
}

class TanTimeStamp : public ImportFileFixture, public ::testing::WithParamInterface<StampCase> {
};

TEST_P(TanTimeStamp, IsMonthDayYearAndTheTwentyFourHourTime)
{
    clock.setNow(GetParam().when);
    fill({{"00104016", "SAMPLE", "5.1123"}});
    // compose builds the lines without touching disk. The stamp is month and day unpadded, then
    // the year, a dash, and zero-padded hour and minute. So 2026-12-03 14:05 gives 1232026-1405,
    // and 2027-01-05 09:07:59 gives 152027-0907, with the seconds dropped.
    const ImportContent content =
        ImportFormat::forInstrument(QStringLiteral("TI005"))->compose(batch.sample(), {}, clock);
    EXPECT_EQ(content.lines, QStringList{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(
    ImportFiles, TanTimeStamp,
    ::testing::Values(
        StampCase{QDateTime(QDate(2026, 12, 3), QTime(14, 5)),
                  "TAN-ALG,1232026-1405,00104016,1,5.1123,,,,,,,,"},
        StampCase{QDateTime(QDate(2027, 1, 5), QTime(9, 7, 59)),
                  "TAN-ALG,152027-0907,00104016,1,5.1123,,,,,,,,"}));

TEST_F(ImportFileFixture, AnExistingFileOfTheSameNameIsReplaced)
{
    // Two earlier files sit in the folder; only the one whose name this batch produces is
    // overwritten.
    for (const char* name : {"00108001.csv", "00108002.csv"}) {
        QFile old(QDir(folder()).filePath(name));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an earlier batch\r\n");
    }
    // With exportFolder already set no folder question is asked, so the close is the only
    // statement.
    exportFolder = folder() + QStringLiteral("/");
    answerClosed(0, QString());
    fill({{"BLANK", "BLANK", "1.0"}, {"00108001", "SAMPLE", "1.1020"}});

    ASSERT_TRUE(write(QStringLiteral("TI006")));

    EXPECT_EQ(filesIn(folder()), (QStringList{"00108001.csv", "00108002.csv"}));
    EXPECT_EQ(contentOf("00108001.csv"),
              "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g\r\n"
              "774 - Coulometer - water content,2,00108001,155,,,,,,,1.1020,g\r\n");
    EXPECT_EQ(contentOf("00108002.csv"), "an earlier batch\r\n");
    EXPECT_EQ(factory.statements,
              QStringList{closeStatement(folder() + QStringLiteral("/00108001.csv"))});
}

// The database refuses the close, or does not answer: the file stays and is told, the batch stays
// open, and trying again closes it with that same file, not a newly stamped one.
TEST_F(ImportFileFixture, ABatchTheDatabaseDidNotCloseIsToldAndTheRetryClosesItWithTheSameFile)
{
    // Set without a trailing separator, yet the messages still show the folder followed by "/".
    exportFolder = folder();
    // The queued replies make the first write's close time out on every try and the second write's
    // close be refused with error 1. answerClosed supplies the reply that finally succeeds.
    db::ScriptedReply timeOut;
    timeOut.raises = true;
    timeOut.errors = {{db::DB_TIMEOUT_ERROR, "Query timeout expired"}};
    db::ScriptedReply refused;
    refused.columns = QStringList{"ERROR", "MESSAGE"};
    refused.rows = {{1, "Batch 41 is already closed"}};
    factory.replies = QList<db::ScriptedReply>(db::dbModule::MAX_DB_TRIES, timeOut) << refused;
    answerClosed(0, QString());
    fill({{"00104016", "SAMPLE", "5.1123"}, {"PCS845", "STANDARD", "5.0100"}});
    const QByteArray written = "TAN-ALG,1232026-1405,00104016,1,5.1123,,,,,,,,\r\n"
                               "TAN-ALG,1232026-1405,PCS845,2,5.0100,,,,,,,,\r\n";
    const QString notClosed = QStringLiteral(
        "The import file \"00104016.txt\" is written in the folder \"%1/\", but batch KFC12032026-01 could "
        "not be closed in the database. The batch stays open; \"Save to File\" closes it with this file.")
                                  .arg(folder());

    EXPECT_FALSE(write(QStringLiteral("TI005"))); // no answer
    EXPECT_EQ(dialogs.alerts, (QStringList{support::TimeoutAlert, notClosed}));
    // Two minutes later a fresh stamp would read 1407. The final content still reads 1405, which
    // shows the retries close with the file written first.
    clock.setNow(clock.now().addSecs(120));
    EXPECT_FALSE(write(QStringLiteral("TI005"))); // refused
    EXPECT_EQ(dialogs.alerts, (QStringList{support::TimeoutAlert, notClosed, "Batch 41 is already closed", notClosed}));
    EXPECT_EQ(session.Curr_BatchId, QVariant(41));
    EXPECT_TRUE(session.Batch_AllWeighed);
    dialogs.alerts.clear();
    ASSERT_TRUE(write(QStringLiteral("TI005")));

    EXPECT_EQ(filesIn(folder()), QStringList{"00104016.txt"});
    EXPECT_EQ(contentOf("00104016.txt"), written);
    const QString close = closeStatement(folder() + QStringLiteral("/00104016.txt"));
    // The tail from index MAX_DB_TRIES - 1 is the last timed-out try, the refused close and the
    // accepted one, all three for the same path.
    EXPECT_EQ(factory.statements.mid(db::dbModule::MAX_DB_TRIES - 1), QStringList(3, close));
    EXPECT_EQ(dialogs.alerts, QStringList{writtenAndClosed("00104016.txt")});
    EXPECT_EQ(session.Curr_BatchId, QVariant(QStringLiteral("")));
}

// A full disk fails the file at its flush: nothing appears under the final name, and the same
// batch is written once there is room again.
TEST_F(ImportFileFixture, AFullDiskLeavesNoFileAndTheBatchOpenUntilThereIsRoom)
{
    // Mounts a small tmpfs over the export folder and fills it with a file named filler. Without
    // superuser rights the test is skipped.
    support::SmallTmpfs disk(folder());
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a tmpfs needs the superuser";
    ASSERT_TRUE(disk.fill());
    exportFolder = folder() + QStringLiteral("/");
    answerClosed(0, QString());
    fill(kfBatch);

    // The write fails, and afterwards the folder holds only filler.
    EXPECT_FALSE(write(QStringLiteral("TI006")));

    ASSERT_EQ(dialogs.alerts.size(), 1);
    // The alert quotes the full target path and the system's reason for the failure.
    EXPECT_EQ(dialogs.alerts[0], QStringLiteral("The import file \"%1/00108001.csv\" could not be written: No "
                                                "space left on device. The batch stays open.")
                                     .arg(folder()));
    EXPECT_EQ(filesIn(folder()), QStringList{"filler"});
    expectBatchStillOpen();

    // After room is made, the same still-open batch is written and closed normally.
    ASSERT_TRUE(disk.makeRoom());
    dialogs.alerts.clear();
    ASSERT_TRUE(write(QStringLiteral("TI006")));
    EXPECT_EQ(filesIn(folder()), QStringList{"00108001.csv"});
    EXPECT_EQ(contentOf("00108001.csv"), "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g\r\n"
                                         "774 - Coulometer - water content,2,00108001,155,,,,,,,1.1020,g\r\n");
    EXPECT_EQ(dialogs.alerts, QStringList{writtenAndClosed("00108001.csv")});
}

TEST_F(ImportFileFixture, ABatchWithoutAnyLineLeavesAnEmptyFileAndStaysOpen)
{
    exportFolder = folder();
    // Neither the empty positions nor the blank give a TAN line, so there is no sample to name the
    // file and it takes the batch name. The empty file stays, no alert is shown and no close is
    // sent.
    fill({{"", "", nullptr}, {"BLANK", "BLANK", "1.0"}, {"", "", nullptr}});

    EXPECT_FALSE(write(QStringLiteral("TI005")));

    EXPECT_EQ(filesIn(folder()), QStringList{"KFC12032026-01.txt"});
    EXPECT_EQ(contentOf("KFC12032026-01.txt"), QByteArray());
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
    expectBatchStillOpen();
}

TEST_F(ImportFileFixture, OnlyTheFourInstrumentsHaveAFormat)
{
    for (const char* code : {"TI002", "TI003", "TI005", "TI006"})
        EXPECT_EQ(ImportFormat::forInstrument(code)->Instrument(), code);
    // Each instrument's file goes to the folder of its own test group; only the first TBN
    // titrator's to the TBN share.
    for (const ws::instruments::Instrument* instrument : ws::instruments::Catalogue::all()) {
        // Every catalogue instrument is expected to have a format, since the result is
        // dereferenced directly.
        const auto format = ImportFormat::forInstrument(instrument->code);
        EXPECT_EQ(format->Test_Group(), instrument->testGroup);
        EXPECT_EQ(format->onTbnShare(), instrument->code == QLatin1String("TI002"));
    }
    // Codes are matched exactly: TI004 has no format and the lowercase ti006 is not recognised.
    EXPECT_EQ(ImportFormat::forInstrument(QStringLiteral("TI004")), nullptr);
    EXPECT_EQ(ImportFormat::forInstrument(QStringLiteral("ti006")), nullptr);
}

// A refused file: what the database and the site file give, the batch, and the message.
// "{root}" in a text stands for the temporary directory holding the export folder.
struct RefusedCase {
    // folderAnswer null means the database has no folder for the instrument. share is the site
    // file's TBN share, where blank or spaces count as unset. batchName replaces the session's
    // batch name for the case.
    const char* name;
    const char* instrument;
    QVariant folderAnswer;
    const char* share;
    QList<Position> positions;
    const char* batchName;
    const char* alert;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

// Rooted in each test, and ending with the separator the database gives.
const QVariant exportsFolder = QStringLiteral("{root}/exports/");

// For TI002 only the share counts: a database answer does not rescue a missing share, and the
// two-dot case needs no answer at all. Its name is TBN_ + .. + .SSD, shown as TBN_...SSD. A plain
// file given as the folder gets the same message as a missing folder. A batch name of one space
// counts as no name.
const RefusedCase refusedCases[] = {
    {"no folder set up for the instrument", "TI006", QVariant(), "", kfBatch, "KFC12032026-01",
     "The import file was not written: no export folder is set up for instrument TI006 (KF). "
     "The batch stays open."},
    {"a folder that does not exist", "TI006", QStringLiteral("{root}/missing/"), "", kfBatch,
     "KFC12032026-01",
     "The import file was not written: the export folder \"{root}/missing/\" does not exist or "
     "cannot be reached. The batch stays open."},
    {"a file where the folder should be", "TI005", QStringLiteral("{root}/exports/plain.txt"), "",
     kfBatch, "KFC12032026-01",
     "The import file was not written: the export folder \"{root}/exports/plain.txt\" does not "
     "exist or cannot be reached. The batch stays open."},
    {"no TBN share in the site file", "TI002", exportsFolder, "  ",
     {{"00103001", "SAMPLE", "2.0415"}}, "TBN12032026-01",
     "The import file was not written: no TBN export share is set in the site file. The batch "
     "stays open."},
    {"a missing TBN share", "TI002", exportsFolder, "{root}/share",
     {{"00103001", "SAMPLE", "2.0415"}}, "TBN12032026-01",
     "The import file was not written: the export folder \"{root}/share\" does not exist or "
     "cannot be reached. The batch stays open."},
    {"a sample id climbing out of the folder", "TI006", exportsFolder, "",
     {{"BLANK", "BLANK", "1.0"}, {"../00108001", "SAMPLE", "1.1020"}}, "KFC12032026-01",
     "The import file was not written: its name \"../00108001.csv\" holds a path separator or "
     "\"..\" and would leave the export folder. The batch stays open."},
    {"a sample id with a slash", "TI005", exportsFolder, "", {{"a/b", "SAMPLE", "5.1123"}},
     "PCT12032026-01",
     "The import file was not written: its name \"a/b.txt\" holds a path separator or \"..\" "
     "and would leave the export folder. The batch stays open."},
    {"a sample id with a backslash", "TI003", exportsFolder, "", {{"a\\b", "SAMPLE", "2.0415"}},
     "TBM12032026-01",
     "The import file was not written: its name \"a\\b.csv\" holds a path separator or \"..\" "
     "and would leave the export folder. The batch stays open."},
    {"a TBN sample id of two dots", "TI002", QVariant(), "{root}/exports",
     {{"..", "SAMPLE", "2.0415"}}, "TBN12032026-01",
     "The import file was not written: its name \"TBN_...SSD\" holds a path separator or \"..\" "
     "and would leave the export folder. The batch stays open."},
    {"a batch name climbing out of the folder", "TI006", exportsFolder, "",
     {{"BLANK", "BLANK", "1.0"}, {"STD5000", "STANDARD", "1.0005"}}, "../KFC12032026-01",
     "The import file was not written: its name \"../KFC12032026-01.csv\" holds a path "
     "separator or \"..\" and would leave the export folder. The batch stays open."},
    {"neither a sample nor a batch name", "TI005", exportsFolder, "",
     {{"STD5000", "STANDARD", "5.0100"}}, " ",
     "The import file was not written: the batch has no sample and no name to name the file "
     "after. The batch stays open."},
};

class RefusedFile : public ImportFileFixture, public ::testing::WithParamInterface<RefusedCase> {
protected:
    QString rooted(const QString& text) const
    {
        // The copy is needed because replace changes its own string and text is a const reference.
        return QString(text).replace(QStringLiteral("{root}"), root.path());
    }
};

TEST_P(RefusedFile, IsToldWritesNothingAndLeavesTheBatchOpen)
{
    const RefusedCase& c = GetParam();
    // Every case starts with plain.txt in the export folder. One case names it as the folder, and
    // all cases check it is the only entry left.
    QFile plain(QDir(folder()).filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    answerFolder(c.folderAnswer.isNull() ? QVariant()
                                         : QVariant(rooted(c.folderAnswer.toString())));
    answerClosed(0, QString());
    // Takes effect because write builds the writer from tbnShare at the time it is called.
    tbnShare = rooted(c.share);
    session.Curr_BatchName = QString::fromUtf8(c.batchName);
    fill(c.positions);

    EXPECT_FALSE(write(c.instrument));

    EXPECT_EQ(dialogs.alerts, QStringList{rooted(c.alert)});
    // Nothing may appear beside the export folder either, which catches a name climbing out with
    // "..".
    EXPECT_EQ(filesIn(root.path()), QStringList{"exports"});
    EXPECT_EQ(filesIn(folder()), QStringList{"plain.txt"});
    // Restored because expectBatchStillOpen compares against the fixture's batch name.
    session.Curr_BatchName = QStringLiteral("KFC12032026-01");
    expectBatchStillOpen();
}

INSTANTIATE_TEST_SUITE_P(ImportFiles, RefusedFile, ::testing::ValuesIn(refusedCases));

TEST_F(ImportFileFixture, AFolderThatCannotBeWrittenIsToldAndLeavesTheBatchOpen)
{
    // Not even the superuser may create files here.
    exportFolder = QStringLiteral("/proc/");
    answerClosed(0, QString());
    fill(kfBatch);

    EXPECT_FALSE(write(QStringLiteral("TI006")));

    ASSERT_EQ(dialogs.alerts.size(), 1);
    // Only the start and end of the alert are pinned; the reason between them comes from the
    // system.
    EXPECT_TRUE(dialogs.alerts[0].startsWith("The import file \"/proc/00108001.csv\" could not "
                                             "be written: "))
        << dialogs.alerts[0].toStdString();
    EXPECT_TRUE(dialogs.alerts[0].endsWith(". The batch stays open."));
    // No file is left at the path the writer tried.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/00108001.csv")));
    expectBatchStillOpen();
}

} // namespace
} // namespace ws::batches
