#include "LabFixture.h"
#include "StationTexts.h"

#include "labdb/DemoLaboratory.h"

#include <QFileInfo>

namespace ws::labdb::test {
namespace {

using DemoLaboratoryTest = LabFixture;

TEST_F(DemoLaboratoryTest, ALargeLaboratoryAddsRacksOfTwentySamplesOnTop)
{
    DemoLaboratory::addLarge(*direct, 10, 200);
    const ResultTable racks = rows(texts::outstandingRacks("VELMOR", "KF", "", "SCALE"));
    QStringList names;
    for (int r = 0; r < racks.rows.size(); ++r)
        names.append(text(racks.value(r, "RACK_DESC")));
    EXPECT_EQ(names, (QStringList{"L-KF-00001", "L-KF-00006", "VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"}));
    EXPECT_EQ(rows(texts::rackLoad(QStringLiteral("L-TBN-00002"), QStringLiteral("TBN"), true)).rows.size(), 20);
    EXPECT_EQ(rows(QStringLiteral("select count(*) n from lab.dbo.samples")).value(0, "n").toInt(), 92 + 200);
}

TEST_F(DemoLaboratoryTest, AnEmptyLaboratoryAnswersWithoutRows)
{
    const QString path = dir.filePath(QStringLiteral("empty.db"));
    QString reason;
    ASSERT_TRUE(LabDatabase::create(path, &reason)) << reason.toStdString();
    std::unique_ptr<LabDatabase> empty = LabDatabase::open(path, &reason);
    ASSERT_TRUE(empty);
    const ExecutionResult result = empty->execute(texts::outstandingRacks("VELMOR", "KF", "", "SCALE"));
    EXPECT_FALSE(result.raised);
    EXPECT_TRUE(result.table.rows.isEmpty());
    EXPECT_GE(result.table.columnIndex("RACK_DESC"), 0);
}

TEST_F(DemoLaboratoryTest, ADemoIsNeverWrittenOverAnExistingFile)
{
    const qint64 size = QFileInfo(dbPath()).size();
    QString reason;
    EXPECT_FALSE(DemoLaboratory::create(dbPath(), dir.path(), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(QFileInfo(dbPath()).size(), size);
    EXPECT_EQ(rows(texts::settings()).rows.size(), 6);
}

} // namespace
} // namespace ws::labdb::test
