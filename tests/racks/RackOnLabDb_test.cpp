/*
 * Tests Rack against the demo laboratory database, covering several areas. Racks are loaded by
 * description and test group into positions that carry status, priority, run and a Weights record.
 * Stations take and release a rack with GET and PUT. The rack lists waiting racks, priorities,
 * outstanding counts and settings, and finds the rack where a sample waits. Weights are saved and
 * cleared through Weights. RackOnLabDb holds one Rack for one operator, while RackOnBackends and
 * Weighing repeat their checks on the embedded database and on a server reached through FreeTDS.
 * Raw reads and writes go through the stored, rows and column helpers.
 */
#include "racks/Rack.h"

#include "core/Laboratory.h"
#include "results/Weights.h"
#include "support/DemoLabTest.h"

#include <QThread>

#include <cstdlib>
#include <functional>
#include <tuple>

using namespace ws;
using namespace ws::racks;
using support::Backend;

namespace {

// The rack and weight records on the demo laboratory, at the weighing station of Ann Weigher.
class RackOnLabDb : public support::DemoLabTest {
protected:
    // A value of every position loaded with a sample, in rack order.
    QStringList filled(const std::function<QString(const RackPositions&)>& value) const
    {
        // Inactive positions are skipped, so the result holds only loaded slots in rack order,
        // each turned into text by value.
        QStringList values;
        for (const auto& position : rack.Pos()) {
            if (position->Active())
                values.append(value(*position));
        }
        return values;
    }

    results::Weights* weightsAt(int position) const
    {
        // Pos may give null past the rack's end, and the dynamic_cast gives null when the
        // position's record is not a Weights, so either case returns nullptr.
        return rack.Pos(position) ? dynamic_cast<results::Weights*>(rack.Pos(position)->Rec()) : nullptr;
    }

    // TOBEWEIGHED of the test group among the outstanding counts of weighed groups.
    int toBeWeighed(const QString& testGroup)
    {
        // Passing true limits the rows to weighed groups. The group name is compared ignoring
        // case, and a group without a row counts as 0.
        db::Recordset rs = rack.Rack_Outstanding_Tests(true);
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.text(QStringLiteral("TEST_GROUP")).compare(testGroup, Qt::CaseInsensitive) == 0)
                return rs.field(QStringLiteral("TOBEWEIGHED")).toInt();
        }
        return 0;
    }

    // Saves a weight for a sample through the weight record, as the weighing form does.
    bool weigh(const QString& labId, const QString& testGroup, const QString& weight)
    {
        // Run 1 is always used. The weight counts as saved only if Weight_Assigned accepts the
        // text and Save_Weight then succeeds; the save is not attempted when the text is refused.
        session.Curr_TestGroup = testGroup;
        results::Weights rec(db, session, dialogs);
        rec.setLab_Id(labId);
        rec.setRun_no(1);
        return rec.Weight_Assigned(weight) && rec.Save_Weight(ann.Emp_Num);
    }

    // ann is declared before rack because members are built in declaration order and rack is
    // constructed from it; the tests change ann.Station after the rack exists.
    results::Operator ann{QStringLiteral("SCALE"), 1001, core::LabCode, QStringLiteral("Ann Weigher")};
    Rack rack{db, session, dialogs, *clock, ann};
};

// The same, embedded and served.
class RackOnBackends : public RackOnLabDb, public ::testing::WithParamInterface<Backend> {
protected:
    // The backend is started for each parameter before the test body runs.
    void SetUp() override { start(GetParam()); }
};

// --- loading a rack --------------------------------------------------------------------------

struct LoadCase {
    const char* rack;
    const char* group;
    const char* station;
    QStringList positions; // as numbered in the database
    QStringList statuses;
};

// Turns integers into their decimal strings so they can be compared with what filled() returns.
QStringList numbers(std::initializer_list<int> values)
{
    QStringList list;
    for (int v : values)
        list.append(QString::number(v));
    return list;
}

// Gives count copies of value, so repeated("READY", 7) is seven READY entries.
QStringList repeated(const char* value, int count)
{
    return QStringList(count, QString::fromLatin1(value));
}

class RackLoad : public RackOnLabDb, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RackLoad, PlacesTheSamplesOfTheTestGroupAtTheirPositions)
{
    const LoadCase& c = GetParam();
    ann.Station = QString::fromLatin1(c.station);
    rack.Rack_Load(QString::fromLatin1(c.rack), QString::fromLatin1(c.group));
    // RackPositions::Pos counts from 0, so 1 is added to match the database numbering used in the
    // cases.
    EXPECT_EQ(filled([](const RackPositions& p) { return QString::number(p.Pos() + 1); }), c.positions);
    EXPECT_EQ(filled([](const RackPositions& p) { return p.Status(); }), c.statuses);
    // The rack keeps at least MIN_POSITIONS slots even when nothing loads, as in the cases without
    // samples.
    EXPECT_GE(rack.Pos().size(), std::size_t(Rack::MIN_POSITIONS));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

// VEL-KF-0001 fills all 24 slots, the first 4 of them DONE. A lower-case rack and group at station
// WEIGH load the same slots as the upper-case ones at SCALE. A group with nothing on the rack, or
// an unknown rack, leaves every slot empty and raises no alert.
INSTANTIATE_TEST_SUITE_P(
    DemoRacks, RackLoad,
    ::testing::Values(
        LoadCase{"VEL-KF-0001", "KF", "SCALE",
                 numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
                 repeated("DONE", 4) + repeated("READY", 20)},
        // A weighed sample in an open batch is PENDING, shown as done.
        LoadCase{"VEL-KF-0002", "KF", "SCALE", numbers({1, 2, 5, 6, 9, 10, 13, 14, 16}),
                 QStringList{"READY", "DONE"} + repeated("READY", 7)},
        LoadCase{"VEL-KF-0002", "TBN", "SCALE", numbers({1, 5, 7, 9, 11, 13, 15}), repeated("READY", 7)},
        LoadCase{"vel-kf-0002", "kf", "WEIGH", numbers({1, 2, 5, 6, 9, 10, 13, 14, 16}),
                 QStringList{"READY", "DONE"} + repeated("READY", 7)},
        LoadCase{"VEL-SG-0001", "SPECGRAVITY", "SCALE", numbers({1}), repeated("READY", 1)},
        LoadCase{"VEL-KF-0001", "TBN", "SCALE", {}, {}},
        LoadCase{"NO-SUCH-RACK", "KF", "SCALE", {}, {}}));

TEST_P(RackOnBackends, PositionsCarryTheSampleItsRunPriorityAndTargetWeight)
{
    rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
    // All 24 slots are filled, and the loop below relies on each of them having a weight record.
    ASSERT_EQ(rack.Pos().size(), 24u);
    EXPECT_EQ(rack.Rack_id(), "101");
    EXPECT_EQ(rack.Rack_Status(), "AVAILABLE");
    // An available rack has no current user, which reads as an empty string.
    EXPECT_EQ(rack.Curr_User().toString(), "");
    // The earliest received sample (served, at the 1/300 s of a SQL Server datetime).
    const QDateTime received =
        stored(QStringLiteral("SELECT MIN(RECEIVED_DATETIME) FROM lab_samples WHERE RACK_ID = 101")).toDateTime();
    // The 3 ms tolerance absorbs the served backend's rounding of the stored time.
    EXPECT_LE(std::abs(rack.Rack_Date().msecsTo(received)), 3);
    // Indexes 16 to 19 of the filled list are slots 17 to 20, which carry the four non-routine
    // priorities; slot 20 is also on run 2.
    EXPECT_EQ(filled([](const RackPositions& p) { return p.Priority(); }).mid(16, 4),
              (QStringList{"RUSH", "CRITICAL", "URGENT", "RETEST"}));
    EXPECT_EQ(rack.Pos(1)->Sample_Desc(), "00101001");
    EXPECT_EQ(rack.Pos(1)->TargetWeight(), "1.0");
    EXPECT_EQ(rack.Pos(1)->Run_no(), 1);
    EXPECT_EQ(rack.Pos(20)->Run_no(), 2);
    // Every position's record is a Weights with the same lab id and run as its position, under lab
    // code VELMOR.
    for (int p = 1; p <= 24; ++p) {
        const results::Weights* weights = weightsAt(p);
        ASSERT_NE(weights, nullptr) << p;
        EXPECT_EQ(weights->Lab_Id(), rack.Pos(p)->Lab_Id());
        EXPECT_EQ(weights->Lab_Code(), "VELMOR");
        EXPECT_EQ(weights->Run_no(), rack.Pos(p)->Run_no());
    }
}

// --- holding a rack --------------------------------------------------------------------------

TEST_P(RackOnBackends, ARackHeldByOneStationIsRefusedToOthersUntilTheHolderPutsItBack)
{
    // The same employee at another station, and a second employee at both stations, because a
    // holder is matched on employee and station together.
    results::Operator annWeigh{QStringLiteral("WEIGH"), 1001, core::LabCode, {}};
    results::Operator ben{QStringLiteral("SCALE"), 1002, core::LabCode, {}};
    results::Operator benWeigh{QStringLiteral("WEIGH"), 1002, core::LabCode, {}};
    Rack first(db, session, dialogs, *clock, ann);
    Rack second(db, session, dialogs, *clock, ben);
    Rack third(db, session, dialogs, *clock, annWeigh);
    Rack fourth(db, session, dialogs, *clock, benWeigh);
    // One GET or PUT on rack 101, with whether it is granted, the holder reported on refusal, and
    // the exact status text expected.
    struct Step {
        Rack& rack;
        const char* action;
        bool granted;
        const char* holder; // the holder named in a refusal
        const char* message;
    };
    // A repeated GET by the holder is granted again. Another employee, or the same employee at
    // another station, is refused. A PUT from a non-holder is refused. After the holder's PUT, the
    // next station gets the rack.
    const Step steps[] = {
        {first, "GET", true, "", "Rack VEL-KF-0001 is held by Ann Weigher (1001) at station SCALE."},
        {first, "GET", true, "", "Rack VEL-KF-0001 is held by Ann Weigher (1001) at station SCALE."},
        {second, "GET", false, "1001", "Rack VEL-KF-0001 is in use by Ann Weigher (1001) at station SCALE."},
        {third, "GET", false, "1001", "Rack VEL-KF-0001 is in use by Ann Weigher (1001) at station SCALE."},
        {second, "PUT", false, "1001", "Rack VEL-KF-0001 can only be released by Ann Weigher (1001) at station SCALE."},
        {first, "PUT", true, "", "Rack VEL-KF-0001 has been released."},
        {fourth, "GET", true, "", "Rack VEL-KF-0001 is held by Ben Titrator (1002) at station WEIGH."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        // Each rack object is only pointed at rack 101, never loaded, before its action.
        s.rack.setRack_id(QStringLiteral("101"));
        EXPECT_EQ(s.rack.Rack_Status_Update(QString::fromLatin1(s.action)), s.granted);
        EXPECT_EQ(s.rack.Rack_Status(), s.message);
        // On refusal the rack reports the current holder and that holder's station.
        if (!s.granted) {
            EXPECT_EQ(s.rack.Curr_User().toString(), s.holder);
            EXPECT_EQ(s.rack.Curr_Station(), "SCALE");
        }
    }
    // isRackLoggedOut(false) is true only for the station that now holds the rack; the station
    // that was refused and the one that released it both see false.
    EXPECT_FALSE(first.isRackLoggedOut(false));
    EXPECT_FALSE(second.isRackLoggedOut(false));
    EXPECT_TRUE(fourth.isRackLoggedOut(false));

    // A fresh load by the fixture's own rack sees the holder stored by the last GET, and its
    // status reads IN USE.
    rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
    EXPECT_EQ(rack.Curr_User().toString(), "1002");
    EXPECT_EQ(rack.Curr_Station(), "WEIGH");
    EXPECT_EQ(rack.Rack_Status(), "IN USE");
}

// Two stations in one name and code take the same rack one after the other: only the time of
// taking tells them apart. The first learns it before it stores a weight or gives the rack back;
// the rack's answer also carries what is stored for a position by then.
TEST_P(RackOnBackends, ARackTakenAgainInTheSameNameIsNoLongerHeldByTheFirstStation)
{
    Rack first(db, session, dialogs, *clock, ann);
    Rack second(db, session, dialogs, *clock, ann);
    // Both racks load and take the rack as the same operator. The manual clock moves 1000 ms and
    // the thread sleeps 20 ms each time, so the two taking times differ on both backends.
    for (Rack* station : {&first, &second}) {
        station->setRack_Desc(QStringLiteral("VEL-KF-0001"));
        station->Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"));
        // A served laboratory keeps the system's time.
        clock->advanceMs(1000);
        QThread::msleep(20);
        ASSERT_TRUE(station->Rack_Status_Update(QStringLiteral("GET")));
    }
    // Position 4 still waits for a weight.
    const int waiting = 4;
    ASSERT_TRUE(weigh(second.Pos(waiting)->Lab_Id(), QStringLiteral("KF"), QStringLiteral("1.23456")));

    // For the holder, Position_Now reports the position as read and held, with the stored weight
    // shown to three decimals: 1.23456 gives 1.234.
    const Rack::PositionNow seenBySecond = second.Position_Now(waiting);
    EXPECT_TRUE(seenBySecond.read);
    EXPECT_TRUE(seenBySecond.held);
    EXPECT_EQ(seenBySecond.weight, "1.234");
    EXPECT_FALSE(first.Position_Now(waiting).held);
    EXPECT_FALSE(first.isRackLoggedOut(false));
    // stillHeldHere is false for the first station even though its employee and station match
    // those of the holder.
    EXPECT_FALSE(first.stillHeldHere());
    EXPECT_TRUE(second.stillHeldHere());
    EXPECT_TRUE(second.isRackLoggedOut(false));
}

TEST_P(RackOnBackends, AnUnknownRackIsRefused)
{
    // 999 is not a rack in the demo data, so GET is refused with a does-not-exist status and
    // nobody holds the rack.
    rack.setRack_id(QStringLiteral("999"));
    EXPECT_FALSE(rack.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_EQ(rack.Rack_Status(), "Rack 999 does not exist.");
    EXPECT_FALSE(rack.isRackLoggedOut(false));
}

// --- waiting racks, priorities, counts, settings ----------------------------------------------

struct ListCase {
    // One list query: a name for test output, the station set on ann, the query run on the rack,
    // the column read, and its expected values in order.
    const char* name;
    const char* station;
    std::function<db::Recordset(Rack&)> query;
    const char* column;
    QStringList expected;
};

// gtest calls this to print a parameter, so a failing case is shown by its name alone.
void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class RackLists : public RackOnLabDb, public ::testing::WithParamInterface<ListCase> {};

TEST_P(RackLists, Answer)
{
    ann.Station = QString::fromLatin1(GetParam().station);
    EXPECT_EQ(column(GetParam().query(rack), QString::fromLatin1(GetParam().column)), GetParam().expected);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

// Binds lab code and group into a priority query; an empty group lists priorities across every
// group.
std::function<db::Recordset(Rack&)> priorities(const char* lab, const char* group)
{
    return [=](Rack& r) { return r.Get_Rack_Priority(QString::fromLatin1(lab), QString::fromLatin1(group)); };
}

// An empty priority lists waiting racks of every priority.
std::function<db::Recordset(Rack&)> waiting(const char* group, const char* priority)
{
    return [=](Rack& r) { return r.Get_Samples(QString::fromLatin1(group), QString::fromLatin1(priority)); };
}

// The lab code is set on the rack before counting, so another laboratory's code gives no rows.
std::function<db::Recordset(Rack&)> counts(const char* lab, bool weighedOnly)
{
    return [=](Rack& r) {
        r.setLab_Code(QString::fromLatin1(lab));
        return r.Rack_Outstanding_Tests(weighedOnly);
    };
}

// Priorities come back in the order CRITICAL, URGENT, RUSH, RETEST, and another laboratory has
// none.
INSTANTIATE_TEST_SUITE_P(
    Priorities, RackLists,
    ::testing::Values(
        ListCase{"KF", "SCALE", priorities("VELMOR", "KF"), "PRIORITY", {"CRITICAL", "URGENT", "RUSH", "RETEST"}},
        ListCase{"every group", "PC", priorities("VELMOR", ""), "PRIORITY", {"CRITICAL", "URGENT", "RUSH", "RETEST"}},
        ListCase{"TAN Man", "SCALE", priorities("VELMOR", "TAN Man"), "PRIORITY", {"RUSH"}},
        ListCase{"SPECGRAVITY", "SCALE", priorities("VELMOR", "SPECGRAVITY"), "PRIORITY", {"URGENT"}},
        ListCase{"other laboratory", "SCALE", priorities("NORLAB", "KF"), "PRIORITY", {}}));

// The waiting racks depend on the station: at WEIGH, KF also lists VEL-DONE-0001, which SCALE does
// not, and both SPAT and VISUAL find only the mix rack for SCREEN.
INSTANTIATE_TEST_SUITE_P(
    WaitingRacks, RackLists,
    ::testing::Values(
        ListCase{"KF", "SCALE", waiting("KF", ""), "RACK_DESC", {"VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"}},
        ListCase{"KF rush", "SCALE", waiting("KF", "RUSH"), "RACK_DESC", {"VEL-KF-0001", "VEL-MIX-0001"}},
        ListCase{"KF retest", "SCALE", waiting("KF", "RETEST"), "RACK_DESC", {"VEL-KF-0001"}},
        ListCase{"KF urgent", "SCALE", waiting("KF", "URGENT"), "RACK_ID", {"101", "102"}},
        ListCase{"TBN", "SCALE", waiting("TBN", ""), "RACK_DESC", {"VEL-KF-0002", "VEL-MIX-0001", "VEL-TBN-0001"}},
        ListCase{"KF weighed or not", "WEIGH", waiting("KF", ""), "RACK_DESC",
                 {"VEL-DONE-0001", "VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"}},
        ListCase{"water spots", "SPAT", waiting("SCREEN", ""), "RACK_DESC", {"VEL-MIX-0001"}},
        ListCase{"visual", "VISUAL", waiting("SCREEN", ""), "RACK_DESC", {"VEL-MIX-0001"}},
        ListCase{"particle-count batch", "PARTICLE COUNT BATCH", waiting("KF", "CRITICAL"), "RACK_DESC",
                 {"VEL-KF-0001"}}));

// The COUNT, TOBEWEIGHED and ISWEIGHED rows line up with the TEST_GROUP order. Asking for weighed
// groups only drops SCREEN and PrtCount, the two groups with ISWEIGHED 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, RackLists,
    ::testing::Values(
        ListCase{"weighed groups", "SCALE", counts("VELMOR", true), "TEST_GROUP",
                 {"KF", "TBN", "TAN Auto", "TAN Man", "SPECGRAVITY"}},
        ListCase{"tests", "SCALE", counts("VELMOR", true), "COUNT", {"38", "29", "17", "9", "2"}},
        ListCase{"to be weighed", "SCALE", counts("VELMOR", true), "TOBEWEIGHED", {"30", "27", "14", "8", "2"}},
        ListCase{"every group", "SCALE", counts("VELMOR", false), "TEST_GROUP",
                 {"KF", "TBN", "TAN Auto", "TAN Man", "SPECGRAVITY", "SCREEN", "PrtCount"}},
        ListCase{"weighed or not", "SCALE", counts("VELMOR", false), "ISWEIGHED", {"1", "1", "1", "1", "1", "0", "0"}},
        ListCase{"other laboratory", "SCALE", counts("NORLAB", false), "TEST_GROUP", {}}));

// Six settings rows come back, the first five for software 1 and the last for software 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, RackLists,
    ::testing::Values(ListCase{"software", "SCALE", [](Rack& r) { return r.Rack_GetSettings(); }, "SOFTWARE_ID",
                               {"1", "1", "1", "1", "1", "2"}}));

TEST_P(RackOnBackends, SettingsAreKeptByNameWithTheirValuesAndTypes)
{
    // The settings are kept in the order of the expected names, and Setting() finds one ignoring
    // case, as the lower-case balance_instrument shows.
    rack.Load_settings();
    QStringList names;
    QStringList values;
    QStringList types;
    for (const Settings& s : rack.Settings()) {
        names.append(s.Setting());
        values.append(s.Value().toString());
        types.append(s.Type_());
    }
    EXPECT_EQ(names, (QStringList{"BALANCE_INSTRUMENT", "DAILY_VERIFICATION", "KF_BATCH_CAPACITY",
                                  "TAN_BATCH_CAPACITY", "TBN_BATCH_CAPACITY", "IMAGE_FOLDER"}));
    EXPECT_EQ(values, (QStringList{"BAL01", "Y", "35", "57", "19", "images"}));
    EXPECT_EQ(types, (QStringList{"TEXT", "FLAG", "NUMBER", "NUMBER", "NUMBER", "TEXT"}));
    ASSERT_NE(rack.Setting(QStringLiteral("balance_instrument")), nullptr);
    EXPECT_EQ(rack.Setting(QStringLiteral("balance_instrument"))->Description(),
              "Instrument id of the station's balance");

    // The software name is set first, because Get_SoftwareId looks up the id for that name and
    // stores it on the rack.
    rack.setSoftWare_Name(QStringLiteral("WEIGHSTATION"));
    rack.Get_SoftwareId();
    EXPECT_EQ(rack.softWare_id().toInt(), 1);
}

TEST_P(RackOnBackends, ASampleIsFoundInTheRackWhereItWaits)
{
    struct Case {
        const char* labNumber;
        const char* group;
        const char* rack; // "" when it waits in none
    };
    // A sample is found only in its rack for the given group, so 00102007 is found for TBN but not
    // for KF. A weighed sample and an unknown lab number give an empty string.
    for (const Case& c : {Case{"00102005", "KF", "VEL-KF-0002"}, Case{"00102007", "TBN", "VEL-KF-0002"},
                          Case{"00102007", "KF", ""}, Case{"00101001", "KF", ""}, // weighed
                          Case{"99999999", "KF", ""}})
        EXPECT_EQ(rack.Sample_Found(QString::fromLatin1(c.labNumber), QString::fromLatin1(c.group)), c.rack)
            << c.labNumber << " " << c.group;
}

// --- weighing ----------------------------------------------------------------------------------

struct WeighCase {
    const char* group; // as the station holds it
    const char* labId;
    const char* rack;
    int position;
    const char* table;
};

// Crosses each weight case with both backends, and the tuple's parts are read back by type through
// std::get.
class Weighing : public RackOnLabDb, public ::testing::WithParamInterface<std::tuple<WeighCase, Backend>> {
protected:
    void SetUp() override { start(std::get<Backend>(GetParam())); }
    const WeighCase& weighCase() const { return std::get<WeighCase>(GetParam()); }

    // The column and table names are spliced into the SQL, while the lab id is bound as a number
    // converted from the case's text.
    QVariant storedWeight(const QString& table, const char* column = "WEIGHT")
    {
        return stored(QStringLiteral("SELECT %1 FROM %2 WHERE LAB_ID = ?").arg(QLatin1String(column), table),
                      {QString::fromLatin1(weighCase().labId).toLongLong()});
    }
    // Reloads the case's rack into the same Rack object and reads the status at the case's
    // position.
    QString statusAfterReload()
    {
        rack.Rack_Load(QString::fromLatin1(weighCase().rack), QString::fromLatin1(weighCase().group));
        return rack.Pos(weighCase().position)->Status();
    }
};

TEST_P(Weighing, AWrittenWeightMakesTheSampleDoneAndTakingItBackMakesItWaitAgain)
{
    const WeighCase& c = weighCase();
    const QString group = QString::fromLatin1(c.group);
    const QString table = QString::fromLatin1(c.table);
    session.Curr_TestGroup = group;
    const int before = toBeWeighed(group);
    rack.Rack_Load(QString::fromLatin1(c.rack), group);
    const std::shared_ptr<RackPositions> position = rack.Pos(c.position); // kept over reloads
    // weights is taken from the held position, so it still refers to the first load's record after
    // statusAfterReload.
    results::Weights* weights = weightsAt(c.position);
    ASSERT_NE(weights, nullptr);
    ASSERT_EQ(weights->Lab_Id(), c.labId);
    ASSERT_EQ(weights->Status(), "READY");

    // Leading blanks and a trailing unit are accepted; 12.3456 is stored as 12.34, with two
    // decimals.
    ASSERT_TRUE(weights->Weight_Assigned(QStringLiteral("  12.3456 g")));
    ASSERT_TRUE(weights->Save_Weight(1002)) << dialogs.alerts.join('|').toStdString();
    EXPECT_EQ(weights->Status(), "DONE");
    EXPECT_EQ(weights->Stored_Weight(), "12.34");
    EXPECT_EQ(statusAfterReload(), "DONE");
    // A rack loaded later (another session) knows the weight the sample has.
    EXPECT_EQ(rack.Pos(c.position)->Stored_Weight(), "12.34");
    // After the save, one fewer sample waits in the group. Both the group's table and lab_tracking
    // hold 12.34, and the group's table also holds employee 1002.
    EXPECT_EQ(toBeWeighed(group), before - 1);
    EXPECT_EQ(storedWeight(table).toString(), "12.34");
    EXPECT_EQ(storedWeight(table, "EMP_NUM").toInt(), 1002);
    EXPECT_EQ(storedWeight(QStringLiteral("lab_tracking")).toString(), "12.34");

    // SetValues with no argument clears the weight. Saving that returns the sample to READY with
    // no stored weight and the waiting count as before.
    weights->SetValues();
    ASSERT_TRUE(weights->Save_Weight(1002));
    EXPECT_EQ(weights->Status(), "READY");
    EXPECT_EQ(weights->Stored_Weight(), "");
    EXPECT_EQ(statusAfterReload(), "READY");
    EXPECT_EQ(rack.Pos(c.position)->Stored_Weight(), "");
    EXPECT_EQ(toBeWeighed(group), before);
    EXPECT_TRUE(storedWeight(table).isNull());
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

// TAN Auto appears twice, the second time in upper case, to show that the group name reaches the
// same table whatever its case.
INSTANTIATE_TEST_SUITE_P(ResultTables, Weighing,
                         ::testing::Combine(::testing::Values(WeighCase{"KF", "5005", "VEL-KF-0001", 5, "lab_testgroup_kf"},
                                           WeighCase{"TAN Man", "5074", "VEL-TANM-0001", 2, "lab_testgroup_tanman"},
                                           WeighCase{"TAN Auto", "5057", "VEL-TAN-0001", 1, "lab_testgroup_tanauto"},
                                           WeighCase{"TAN AUTO", "5058", "VEL-TAN-0001", 2, "lab_testgroup_tanauto"},
                                           WeighCase{"TBN", "5039", "VEL-TBN-0001", 3, "lab_testgroup_tbn"},
                                           WeighCase{"SPECGRAVITY", "5081", "VEL-SG-0001", 1,
                                                     "lab_testgroup_SpecGravity"}),
                                            ::testing::Values(Backend::Embedded, Backend::FreeTds)));

TEST_P(RackOnBackends, TheTrackingRowKeepsTheFirstWeight)
{
    // Two saves for 5005: lab_tracking keeps 1.11 from the first, while lab_testgroup_kf takes
    // 2.22 from the second.
    ASSERT_TRUE(weigh(QStringLiteral("5005"), QStringLiteral("KF"), QStringLiteral("1.11")));
    ASSERT_TRUE(weigh(QStringLiteral("5005"), QStringLiteral("KF"), QStringLiteral("2.22")));
    EXPECT_EQ(stored(QStringLiteral("SELECT WEIGHT FROM lab_tracking WHERE LAB_ID = 5005")).toString(), "1.11");
    EXPECT_EQ(stored(QStringLiteral("SELECT WEIGHT FROM lab_testgroup_kf WHERE LAB_ID = 5005")).toString(), "2.22");
}

TEST_P(RackOnBackends, WeighingTheLastSampleOfAPriorityOrGroupTakesItOffTheLists)
{
    // 5077 is the last TAN Man sample waiting, so after weighing it neither the priority list nor
    // the RUSH waiting list has rows.
    ASSERT_TRUE(weigh(QStringLiteral("5077"), QStringLiteral("TAN Man"), QStringLiteral("10.01")));
    EXPECT_TRUE(rack.Get_Rack_Priority(QStringLiteral("VELMOR"), QStringLiteral("TAN Man")).eof());
    EXPECT_TRUE(rack.Get_Samples(QStringLiteral("TAN Man"), QStringLiteral("RUSH")).eof());

    // Once 5081 and 5086 are weighed, SPECGRAVITY leaves both the waiting list and the weighed
    // outstanding counts, where it had 2 to be weighed.
    for (const char* labId : {"5081", "5086"})
        ASSERT_TRUE(weigh(QString::fromLatin1(labId), QStringLiteral("SPECGRAVITY"), QStringLiteral("20.5")));
    EXPECT_TRUE(rack.Get_Samples(QStringLiteral("SPECGRAVITY"), QString()).eof());
    EXPECT_FALSE(column(rack.Rack_Outstanding_Tests(true), QStringLiteral("TEST_GROUP")).contains("SPECGRAVITY"));
}

// Both the embedded database and the served one (through FreeTDS) say how many rows a write changed.
TEST_P(RackOnBackends, AWeightForACompletedTestChangesNothingAndIsNotASave)
{
    // Completing the KF test beforehand leaves no open test, so weigh returns false, neither table
    // gets a weight, and exactly one alert explains why.
    rows(QStringLiteral("update lab.dbo.testgroup_kf set date_completed = getdate() where lab_id = 5006"));
    EXPECT_FALSE(weigh(QStringLiteral("5006"), QStringLiteral("KF"), QStringLiteral("1.5")));
    EXPECT_TRUE(stored(QStringLiteral("SELECT WEIGHT FROM lab_testgroup_kf WHERE LAB_ID = 5006")).isNull());
    EXPECT_TRUE(stored(QStringLiteral("SELECT WEIGHT FROM lab_tracking WHERE LAB_ID = 5006")).isNull());
    EXPECT_EQ(dialogs.alerts,
              QStringList{QStringLiteral("The weight of sample 5006 was not saved: the laboratory database has no open "
                                         "KF test for it (the test may be completed, on another run, or not "
                                         "ordered). Nothing was changed.")});
}

// backendName names each instance after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, RackOnBackends, ::testing::Values(Backend::Embedded, Backend::FreeTds),
                         support::backendName);

} // namespace
