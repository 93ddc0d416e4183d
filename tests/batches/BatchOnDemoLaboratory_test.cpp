#include "batches/Batch.h"
#include "batches/ImportFileWriter.h"
#include "batches/KfImportFormat.h"
#include "db/dbModule.h"
#include "labdb/DemoLaboratory.h"
#include "labdb/LabDatabase.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/ManualClock.h"
#include "support/ScriptedDialogs.h"
#include "core/Session.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ws::batches {
namespace {

const QString Instrument = QStringLiteral("TI005");
const QString Group = QStringLiteral("TAN Auto");
const QString Balance = QStringLiteral("BAL01");

// The batch record against a fresh demo laboratory whose "now" is the test's clock.
class BatchOnDemoLaboratory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const QString path = home.filePath(QStringLiteral("lab.sqlite"));
        QString reason;
        ASSERT_TRUE(labdb::DemoLaboratory::create(path, home.path(), &reason, clock))
            << reason.toStdString();
        factory.setClock(clock);
        session.ConnectString = QStringLiteral("Embedded=") + path;
    }

    void addPosition(Batch& target, int position, const QVariant& id, const QString& type,
                     const QVariant& weight)
    {
        target.Add_New_Batch_Sample(target.Batch_Id(), position, id, type, weight, QVariant(),
                                    QVariant(), QVariant(), QVariant(), operatorNumber);
    }

    QStringList activeBatchNames(const QString& group = Group)
    {
        QStringList names;
        db::Recordset rows = batch.get_active_batch(group);
        for (; !rows.eof(); rows.moveNext())
            names.append(rows.text(QStringLiteral("BATCH")));
        return names;
    }

    QTemporaryDir home;
    std::shared_ptr<platform::ManualClock> clock =
        std::make_shared<platform::ManualClock>(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    core::Session session;
    support::ScriptedDialogs dialogs;
    labdb::StationConnectionFactory factory;
    db::dbModule db{session, dialogs, factory};
    qint16 operatorNumber = 1001;
    Batch batch{db, session, dialogs, *clock, [this] { return operatorNumber; }};
};

TEST_F(BatchOnDemoLaboratory, ABatchIsCreatedReloadedEditedAndClosed)
{
    addPosition(batch, 1, "PCS480", "STANDARD", "5.0100");
    addPosition(batch, 2, "00104016", "SAMPLE", "5.1123");
    addPosition(batch, 3, "00104017", "SAMPLE", QVariant());
    ASSERT_TRUE(batch.Save_Batch(QVariant(), QVariant(), Instrument, Group));
    const QVariant id = batch.Batch_Id();
    const QString name = batch.Batch_Name();
    EXPECT_TRUE(name.startsWith(QStringLiteral("PCT12012026-"))) << name.toStdString();
    EXPECT_TRUE(activeBatchNames().contains(name));
    EXPECT_FALSE(session.Batch_AllWeighed);

    Batch reloaded{db, session, dialogs, *clock, [this] { return operatorNumber; }};
    reloaded.Get_Batch_Samples(id, Instrument, QStringLiteral("VELMOR"), Group).close();
    ASSERT_EQ(reloaded.sample().size(), 3);
    EXPECT_EQ(reloaded.sample()[0].Sample_ID(), QVariant("PCS480"));
    EXPECT_EQ(reloaded.sample()[1].Weight().toString(), "5.1123");
    EXPECT_EQ(reloaded.sample()[2].Position(), 3);

    reloaded.sample()[2].setWeight("5.2001");
    reloaded.sample()[2].setEmp_Num(operatorNumber);
    ASSERT_TRUE(reloaded.Save_Batch(id, name, Instrument, Group));
    EXPECT_EQ(reloaded.Batch_Id().toLongLong(), id.toLongLong());
    EXPECT_TRUE(session.Batch_AllWeighed);

    ASSERT_TRUE(reloaded.Del_Sample_Position(id, 2));
    EXPECT_EQ(reloaded.sample()[1].Sample_ID().toString(), "");
    EXPECT_EQ(reloaded.sample()[1].Position(), 2);
    batch.Get_Batch_Samples(id, Instrument, QStringLiteral("VELMOR"), Group).close();
    ASSERT_EQ(batch.sample().size(), 3);
    EXPECT_EQ(batch.sample()[1].Sample_ID().toString(), "");
    EXPECT_EQ(batch.sample()[2].Sample_ID(), QVariant("00104017"));

    ASSERT_TRUE(batch.Set_Batch_Closed(id, name + QStringLiteral(".txt")));
    EXPECT_FALSE(activeBatchNames().contains(name));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();

    EXPECT_FALSE(batch.Save_Batch(id, name, Instrument, Group));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts[0].startsWith("Error occured during save:\r\n\r\n"));
}

TEST_F(BatchOnDemoLaboratory, TheOpenBatchesOfAnInstrumentCanBeListed)
{
    db::Recordset rows = batch.Get_Available_Racks(Instrument, Group);
    ASSERT_FALSE(rows.eof());
    EXPECT_EQ(rows.text(QStringLiteral("BATCH")), QStringLiteral("PCT12012026-01"));
    EXPECT_TRUE(batch.Set_BatchFile_Location(QStringLiteral("TI002"), QStringLiteral("TBN")));
    EXPECT_TRUE(batch.Export_Dir().contains(QStringLiteral("TI002")))
        << batch.Export_Dir().toStdString();
}

TEST_F(BatchOnDemoLaboratory, AWeighedBatchIsWrittenToItsFolderAndClosed)
{
    const QString kf = QStringLiteral("KF");
    addPosition(batch, 1, "BLANK", "BLANK", "1.0");
    addPosition(batch, 2, "00108002", "SAMPLE", "1.2345");
    addPosition(batch, 3, "STD5000", "STANDARD", "1.0005");
    ASSERT_TRUE(batch.Save_Batch(QVariant(), QVariant(), QStringLiteral("TI006"), kf));
    session.Curr_BatchId = batch.Batch_Id();
    session.Curr_BatchName = batch.Batch_Name();
    ASSERT_TRUE(activeBatchNames(kf).contains(batch.Batch_Name()));

    QString exportFolder;
    ImportFileWriter writer(batch, session, dialogs, *clock, QString());
    ASSERT_TRUE(writer.Make_ImportFile(KfImportFormat(), exportFolder));

    EXPECT_EQ(exportFolder, home.filePath(QStringLiteral("batchfiles/TI006/")));
    QFile file(exportFolder + QStringLiteral("00108002.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              "774 - Coulometer - blank value,1,BLANK,155,,,,,,,1.0,g\r\n"
              "774 - Coulometer - water content,2,00108002,155,,,,,,,1.2345,g\r\n"
              "774 - Coulometer - water content,3,STD5000,155,,,,,,,1.0005,g\r\n");
    EXPECT_FALSE(activeBatchNames(kf).contains(batch.Batch_Name()));
    EXPECT_EQ(session.Curr_BatchId.toString(), "");
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

TEST_F(BatchOnDemoLaboratory, VerificationIsDueUntilAPassIsRecordedThatDay)
{
    batch.Check_Required(Balance);
    EXPECT_TRUE(session.StdCheck_Required);
    EXPECT_FALSE(session.StdCheck_Today);

    ASSERT_TRUE(batch.Save_Check(Balance, "FAIL", "2g_RESULT=2.1;"));
    EXPECT_TRUE(session.StdCheck_Required);

    clock->setNow(QDateTime(QDate(2026, 12, 1), QTime(23, 59, 58)));
    ASSERT_TRUE(batch.Save_Check(Balance, "PASS", "2g_RESULT=2.0;"));
    EXPECT_FALSE(session.StdCheck_Required);
    EXPECT_TRUE(session.StdCheck_Today);

    clock->setNow(QDateTime(QDate(2026, 12, 2), QTime(0, 0, 1)));
    batch.Check_Required(Balance);
    EXPECT_TRUE(session.StdCheck_Required);
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(session.Last_Verification_Date.toDateTime().date(), QDate(2026, 12, 1));
}

} // namespace
} // namespace ws::batches
