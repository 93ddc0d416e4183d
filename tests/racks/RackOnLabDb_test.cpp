#include "racks/Rack.h"

#include "platform/SystemClock.h"
#include "support/DemoLab.h"
#include "results/Weights.h"

using namespace ws;
using namespace ws::racks;

namespace {

const QString kfRack = QStringLiteral("VEL-KF-0001");

struct RackOnLabDbTest : DemoLab {
    platform::SystemClock clock;
    results::Operator ann{QStringLiteral("SCALE"), 1001, QStringLiteral("VELMOR"), QStringLiteral("Ann Weigher")};

    // TOBEWEIGHED of the test group among the outstanding counts of weighed groups.
    int toBeWeighed(Rack& rack, const QString& testGroup)
    {
        db::Recordset rs = rack.Rack_Outstanding_Tests(true);
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.text(QStringLiteral("TEST_GROUP")).trimmed() == testGroup)
                return rs.field(QStringLiteral("TOBEWEIGHED")).toInt();
        }
        return -1;
    }
};

TEST_P(RackOnLabDbTest, LoadsTheRackWithAWeightRecordPerPosition)
{
    Rack rack(db, session, dialogs, clock, ann);
    rack.Rack_Load(kfRack, QStringLiteral("KF"));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join("|").toStdString();
    EXPECT_FALSE(rack.Rack_id().isEmpty());
    ASSERT_EQ(rack.Pos().size(), 24u);
    for (std::size_t i = 0; i < rack.Pos().size(); ++i)
        EXPECT_EQ(rack.Pos().at(i)->Pos(), qint16(i));
    const auto ready = std::count_if(rack.Pos().begin(), rack.Pos().end(), [](const auto& p) {
        return p->Status() == QLatin1String("READY");
    });
    EXPECT_GT(ready, 0);
    for (const auto& position : rack.Pos())
        EXPECT_NE(dynamic_cast<results::Weights*>(position->Rec()), nullptr);
}

TEST_P(RackOnLabDbTest, WeightWrittenShowsInBothTablesAndTheCountDrops)
{
    session.Curr_TestGroup = QStringLiteral("KF");
    Rack rack(db, session, dialogs, clock, ann);
    const int before = toBeWeighed(rack, QStringLiteral("KF"));
    rack.Rack_Load(kfRack, QStringLiteral("KF"));
    const auto position = std::find_if(rack.Pos().begin(), rack.Pos().end(), [](const auto& p) {
        return p->Status() == QLatin1String("READY");
    });
    ASSERT_NE(position, rack.Pos().end());
    auto* weights = dynamic_cast<results::Weights*>((*position)->Rec());
    ASSERT_NE(weights, nullptr);

    ASSERT_TRUE(weights->Weight_Assigned(QStringLiteral("  1.23456 g")));
    ASSERT_TRUE(weights->Save_Weight(ann.Emp_Num)) << dialogs.alerts.join("|").toStdString();
    EXPECT_EQ(weights->Status(), "DONE");

    const qlonglong labId = weights->Lab_Id().toLongLong();
    EXPECT_EQ(stored(QStringLiteral("SELECT WEIGHT FROM lab_testgroup_kf WHERE LAB_ID = ?"), {labId}),
              QVariant(QStringLiteral("1.234")));
    EXPECT_EQ(stored(QStringLiteral("SELECT EMP_NUM FROM lab_testgroup_kf WHERE LAB_ID = ?"), {labId})
                  .toInt(),
              1001);
    EXPECT_EQ(stored(QStringLiteral("SELECT WEIGHT FROM lab_tracking WHERE LAB_ID = ? AND TEST_GROUP = 'KF'"),
                     {labId}),
              QVariant(QStringLiteral("1.234")));
    EXPECT_EQ(toBeWeighed(rack, QStringLiteral("KF")), before - 1);

    // Taking the weight back makes the sample wait again.
    weights->SetValues();
    ASSERT_TRUE(weights->Save_Weight(ann.Emp_Num));
    EXPECT_EQ(weights->Status(), "READY");
    EXPECT_TRUE(stored(QStringLiteral("SELECT WEIGHT FROM lab_testgroup_kf WHERE LAB_ID = ?"), {labId})
                    .isNull());
}

TEST_P(RackOnLabDbTest, RackHeldByOneStationIsRefusedToAnother)
{
    results::Operator ben{QStringLiteral("WEIGH"), 1002, QStringLiteral("VELMOR"), QStringLiteral("Ben Titrator")};
    Rack first(db, session, dialogs, clock, ann);
    Rack second(db, session, dialogs, clock, ben);
    first.Rack_Load(kfRack, QStringLiteral("KF"));
    second.Rack_Load(kfRack, QStringLiteral("KF"));

    ASSERT_TRUE(first.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_TRUE(first.isRackLoggedOut(false));

    EXPECT_FALSE(second.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_FALSE(second.isRackLoggedOut(false));
    EXPECT_EQ(second.Curr_User().toInt(), 1001);
    EXPECT_EQ(second.Curr_Station(), "SCALE");
    EXPECT_FALSE(second.Rack_Status().isEmpty());

    ASSERT_TRUE(first.Rack_Status_Update(QStringLiteral("PUT")));
    EXPECT_FALSE(first.isRackLoggedOut(false));
    EXPECT_TRUE(second.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_TRUE(second.isRackLoggedOut(false));
}

TEST_P(RackOnLabDbTest, QueriesAroundRacksAnswer)
{
    Rack rack(db, session, dialogs, clock, ann);
    db::Recordset racks = rack.Get_Samples(QStringLiteral("KF"), QString());
    QStringList descriptions;
    for (; !racks.eof(); racks.moveNext())
        descriptions.append(racks.text(QStringLiteral("RACK_DESC")).trimmed());
    EXPECT_TRUE(descriptions.contains(kfRack)) << descriptions.join("|").toStdString();

    db::Recordset priorities = rack.Get_Rack_Priority(QStringLiteral("VELMOR"), QStringLiteral("KF"));
    EXPECT_FALSE(priorities.eof());

    rack.Rack_Load(kfRack, QStringLiteral("KF"));
    const auto sample = std::find_if(rack.Pos().begin(), rack.Pos().end(), [](const auto& p) {
        return p->Status() == QLatin1String("READY");
    });
    ASSERT_NE(sample, rack.Pos().end());
    rack.setRack_Desc(QStringLiteral("elsewhere"));
    EXPECT_EQ(rack.Sample_Found((*sample)->Sample_Desc(), QStringLiteral("KF")), kfRack);

    rack.setSoftWare_Name(QStringLiteral("WEIGHSTATION"));
    rack.Load_settings();
    rack.Get_SoftwareId();
    EXPECT_EQ(rack.softWare_id().toInt(), 1);
    ASSERT_NE(rack.Setting(QStringLiteral("BALANCE_INSTRUMENT")), nullptr);
    EXPECT_EQ(rack.Setting(QStringLiteral("BALANCE_INSTRUMENT"))->Value().toString(), "BAL01");
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, RackOnLabDbTest, ::testing::Values(Backend::Embedded, Backend::FreeTds), backendName);

} // namespace
