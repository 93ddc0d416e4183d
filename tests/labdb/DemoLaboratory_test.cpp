/*
 * Checks the demo laboratory through a racks::Rack built on the fixture's session, used as a
 * station would use it. It covers a large laboratory added on top, an empty database that still
 * answers, employee rows holding no clear password, and create refusing an existing file. The
 * fixture's operator is employee 1001 at station SCALE.
 */
#include "core/Laboratory.h"
#include "labdb/DemoLaboratory.h"
#include "racks/Rack.h"
#include "support/DemoLabTest.h"

#include <QFileInfo>

namespace ws::labdb::test {
namespace {

class DemoLaboratoryTest : public support::DemoLabTest {
protected:
    results::Operator ann{QStringLiteral("SCALE"), 1001, core::LabCode, QStringLiteral("Ann Weigher")};
    racks::Rack rack{db, session, dialogs, *clock, ann};
};

TEST_F(DemoLaboratoryTest, ALargeLaboratoryAddsRacksOfTwentySamplesOnTop)
{
    // Adding 200 samples to the 92 demo samples gives 292. A loaded rack from the added ones has
    // 20 active positions.
    DemoLaboratory::addLarge(*lab, 10, 200);
    EXPECT_EQ(column(rack.Get_Samples(QStringLiteral("KF"), QString()), QStringLiteral("RACK_DESC")),
              (QStringList{"L-KF-00001", "L-KF-00006", "VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"}));
    rack.Rack_Load(QStringLiteral("L-TBN-00002"), QStringLiteral("TBN"));
    EXPECT_EQ(std::count_if(rack.Pos().begin(), rack.Pos().end(), [](const auto& p) { return p->Active(); }), 20);
    EXPECT_EQ(rows(QStringLiteral("select count(*) n from lab.dbo.samples")).value(0, "n").toInt(), 92 + 200);
}

TEST_F(DemoLaboratoryTest, AnEmptyLaboratoryAnswersWithoutRows)
{
    const QString path = home.filePath(QStringLiteral("empty.db"));
    QString reason;
    ASSERT_TRUE(LabDatabase::create(path, &reason)) << reason.toStdString();
    // Pointing the session's connect string at the new file makes the Rack's next query use the
    // empty database.
    session.ConnectString = QStringLiteral("Embedded=") + path;
    db::Recordset racks = rack.Get_Samples(QStringLiteral("KF"), QString());
    EXPECT_TRUE(racks.isOpen());
    EXPECT_TRUE(racks.eof());
    EXPECT_TRUE(racks.hasField(QStringLiteral("RACK_DESC")));
    // An empty answer is no error: the recordset is open, at its end, still names its columns, and
    // no alert was raised.
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

TEST_F(DemoLaboratoryTest, ClearPasswordsAreNotStored)
{
    const ResultTable stored = lab->sql().query(QStringLiteral("SELECT * FROM kavro_employees"));
    ASSERT_FALSE(stored.rows.isEmpty());
    for (const QVariantList& row : stored.rows) {
        for (const QVariant& value : row)
            EXPECT_FALSE(value.toString().contains(QLatin1String("scale"))) << value.toString().toStdString();
    }
}

TEST_F(DemoLaboratoryTest, ADemoIsNeverWrittenOverAnExistingFile)
{
    const qint64 size = QFileInfo(dbPath()).size();
    QString reason;
    EXPECT_FALSE(DemoLaboratory::create(dbPath(), home.path(), &reason));
    EXPECT_FALSE(reason.isEmpty());
    // A refused create leaves the file's size and its six settings rows as they were.
    EXPECT_EQ(QFileInfo(dbPath()).size(), size);
    EXPECT_EQ(rows(QStringLiteral("select count(*) n from labrack.dbo.Lab_Software_Settings")).value(0, "n").toInt(), 6);
}

} // namespace
} // namespace ws::labdb::test
