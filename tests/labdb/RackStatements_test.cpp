/*
 * Tests the rack statement texts built by StationTexts against the demo laboratory: rack load,
 * acquisition, waiting racks, priorities, counts, sample search and settings. The column and
 * numbers helpers turn a result column and a list of integers into string lists, so whole columns
 * compare in row order. Most checks are parameterised over RackLoadTest or RackListTest. The
 * acquisition test walks through GET and PUT steps on one database, and each step depends on the
 * state the previous one left.
 */
#include "LabFixture.h"
#include "StationTexts.h"

namespace ws::labdb::test {
namespace {

// Values go through text, so NULLs and dates compare as strings, looked up by column name on each
// row.
QStringList column(const ResultTable& table, const QString& name)
{
    QStringList values;
    for (int r = 0; r < table.rows.size(); ++r)
        values.append(text(table.value(r, name)));
    return values;
}

// numbers({1, 2}) gives {"1", "2"}.
QStringList numbers(std::initializer_list<int> values)
{
    QStringList list;
    for (int v : values)
        list.append(QString::number(v));
    return list;
}

// --- rack load -----------------------------------------------------------------------------

struct LoadCase {
    // rack, group and scale are passed as they are to texts::rackLoad.
    const char* rack;
    const char* group;
    bool scale;
    // Expected POSITION values in row order.
    QStringList positions;
    // Expected STATUS values, aligned by row with positions.
    QStringList statuses;
};

// The TEST_F tests below also use this class; they never call GetParam.
class RackLoadTest : public LabFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RackLoadTest, AnswersTheRackPositionsOfTheTestGroup)
{
    const LoadCase& c = GetParam();
    const ResultTable table = rows(texts::rackLoad(QString::fromLatin1(c.rack), QString::fromLatin1(c.group), c.scale));
    // Only checks that each column exists, not its value.
    for (const char* name : {"RACK_ID", "CURRENT_RACK_STATUS", "CURR_USER", "CURR_STATION", "POSITION",
                             "RECEIVED_DATETIME", "STATUS", "PRIORITY", "RUN_NO", "WORK_ORDER_NO", "LAB_ID",
                             "LAB_CODE", "COMPONENT_CODE", "DOPICTURE", "DESIRED_WEIGHT", "KV40_ACTUAL", "KV40_FLUID"})
        EXPECT_GE(table.columnIndex(QString::fromLatin1(name)), 0) << name;
    // List equality, so row order matters as much as content.
    EXPECT_EQ(column(table, "POSITION"), c.positions);
    EXPECT_EQ(column(table, "STATUS"), c.statuses);
}

QStringList repeated(const char* value, int count)
{
    // repeated("READY", 3) gives three "READY" entries.
    return QStringList(count, QString::fromLatin1(value));
}

// The lowercase rack and group with scale false expect the same rows as the uppercase case. A
// group with no positions on the rack and an unknown rack both give no rows and no error entry,
// since rows() would fail on one.
INSTANTIATE_TEST_SUITE_P(
    DemoRacks, RackLoadTest,
    ::testing::Values(
        LoadCase{"VEL-KF-0001", "KF", true,
                 numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
                 repeated("DONE", 4) + repeated("READY", 20)},
        LoadCase{"VEL-KF-0002", "KF", true, numbers({1, 2, 5, 6, 9, 10, 13, 14, 16}),
                 QStringList{"READY", "PENDING"} + repeated("READY", 7)},
        LoadCase{"VEL-KF-0002", "TBN", true, numbers({1, 5, 7, 9, 11, 13, 15}), repeated("READY", 7)},
        LoadCase{"vel-kf-0002", "kf", false, numbers({1, 2, 5, 6, 9, 10, 13, 14, 16}),
                 QStringList{"READY", "PENDING"} + repeated("READY", 7)},
        LoadCase{"VEL-SG-0001", "SPECGRAVITY", true, numbers({1}), repeated("READY", 1)},
        LoadCase{"VEL-KF-0001", "TBN", true, {}, {}},
        LoadCase{"NO-SUCH-RACK", "KF", true, {}, {}}));

TEST_F(RackLoadTest, RowsCarryPriorityRunAndDesiredWeight)
{
    const ResultTable table = rows(texts::rackLoad(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"), true));
    // ASSERT so the index reads below stay in range.
    ASSERT_EQ(table.rows.size(), 24);
    // mid(16, 4) takes rows 17 to 20, the positions 17 to 20 of the fully loaded rack.
    EXPECT_EQ(column(table, "PRIORITY").mid(16, 4), (QStringList{"RUSH", "CRITICAL", "URGENT", "RETEST"}));
    // Row 19, position 20, is expected on its second run, unlike row 0.
    EXPECT_EQ(text(table.value(19, "RUN_NO")), "2");
    EXPECT_EQ(text(table.value(0, "RUN_NO")), "1");
    EXPECT_EQ(text(table.value(0, "DESIRED_WEIGHT")), "1.0");
    EXPECT_EQ(text(table.value(0, "RACK_ID")), "101");
    EXPECT_EQ(text(table.value(0, "WORK_ORDER_NO")), "00101001");
    EXPECT_EQ(text(table.value(0, "LAB_CODE")), "VELMOR");
    EXPECT_EQ(text(table.value(0, "CURRENT_RACK_STATUS")), "AVAILABLE");
    EXPECT_TRUE(table.value(0, "CURR_USER").isNull());
    EXPECT_EQ(table.value(0, "RECEIVED_DATETIME").typeId(), QMetaType::QDateTime);
}

// --- acquisition ---------------------------------------------------------------------------

TEST_F(RackLoadTest, AcquisitionRefusesASecondStationUntilTheHolderPutsTheRackBack)
{
    using texts::acquisition;
    // One acquisition call and the single row it must answer.
    struct Step {
        int emp;
        const char* station;
        const char* action;
        int error; // 0 granted, 1 or 2 refused
        const char* holder;
        const char* message;
    };
    // Walk: the holder's repeated GET is granted again. Another employee, and the holder at
    // another station, are both refused with 1. A release by a non-holder is refused with 2. The
    // holder's PUT clears the holder to NULL, after which another employee at another station is
    // granted the rack.
    const Step steps[] = {
        {1001, "SCALE", "GET", 0, "1001", "Rack VEL-KF-0001 is held by Ann Weigher (1001) at station SCALE."},
        {1001, "SCALE", "GET", 0, "1001", "Rack VEL-KF-0001 is held by Ann Weigher (1001) at station SCALE."},
        {1002, "SCALE", "GET", 1, "1001", "Rack VEL-KF-0001 is in use by Ann Weigher (1001) at station SCALE."},
        {1001, "WEIGH", "GET", 1, "1001", "Rack VEL-KF-0001 is in use by Ann Weigher (1001) at station SCALE."},
        {1002, "SCALE", "PUT", 2, "1001",
         "Rack VEL-KF-0001 can only be released by Ann Weigher (1001) at station SCALE."},
        {1001, "SCALE", "PUT", 0, "NULL", "Rack VEL-KF-0001 has been released."},
        {1002, "WEIGH", "GET", 0, "1002", "Rack VEL-KF-0001 is held by Ben Titrator (1002) at station WEIGH."},
    };
    // Steps share one database and run in order, so each relies on the state the previous ones
    // left.
    for (const Step& s : steps) {
        const ResultTable table = rows(acquisition("101", s.emp, s.station, s.action));
        ASSERT_EQ(table.rows.size(), 1);
        // Employee and action are streamed into the failure so the failing step can be found.
        EXPECT_EQ(table.value(0, "ERROR").toInt(), s.error) << s.emp << s.action;
        EXPECT_EQ(text(table.value(0, "CURR_USER")), s.holder);
        EXPECT_EQ(text(table.value(0, "MESSAGE")), s.message);
    }
    // Rack load reflects the last grant: the holder, station and IN USE status.
    const ResultTable loaded = rows(texts::rackLoad(QStringLiteral("VEL-KF-0001"), QStringLiteral("KF"), true));
    EXPECT_EQ(text(loaded.value(0, "CURR_USER")), "1002");
    EXPECT_EQ(text(loaded.value(0, "CURR_STATION")), "WEIGH");
    EXPECT_EQ(text(loaded.value(0, "CURRENT_RACK_STATUS")), "IN USE");
}

TEST_F(RackLoadTest, AcquisitionOfAnUnknownRackIsRefused)
{
    // An unknown rack answers with one refusal row rather than an error entry, which rows() would
    // report.
    const ResultTable table = rows(texts::acquisition("999", 1001, "SCALE", "GET"));
    ASSERT_EQ(table.rows.size(), 1);
    // Only a non-zero code is required here, not a particular value.
    EXPECT_GT(table.value(0, "ERROR").toInt(), 0);
    EXPECT_EQ(text(table.value(0, "MESSAGE")), "Rack 999 does not exist.");
}

// --- waiting racks, priorities, counts -------------------------------------------------------

struct ListCase {
    // Built when the suite is instantiated, before any fixture database exists.
    QString statement;
    const char* column;
    // Expected values in row order; an empty list means no rows.
    QStringList expected;
};

class RackListTest : public LabFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(RackListTest, Answers)
{
    EXPECT_EQ(column(rows(GetParam().statement), QString::fromLatin1(GetParam().column)), GetParam().expected);
}

// Each priority appears once in the given order; a lab with no racks, such as NORLAB here, gives
// no rows.
INSTANTIATE_TEST_SUITE_P(
    Priorities, RackListTest,
    ::testing::Values(
        ListCase{texts::rackPriority("VELMOR", "KF", true), "PRIORITY", {"CRITICAL", "URGENT", "RUSH", "RETEST"}},
        ListCase{texts::rackPriority("VELMOR", "", false), "PRIORITY", {"CRITICAL", "URGENT", "RUSH", "RETEST"}},
        ListCase{texts::rackPriority("VELMOR", "TAN Man", true), "PRIORITY", {"RUSH"}},
        ListCase{texts::rackPriority("VELMOR", "SPECGRAVITY", true), "PRIORITY", {"URGENT"}},
        ListCase{texts::rackPriority("NORLAB", "KF", true), "PRIORITY", {}}));

// With an empty priority every waiting rack of the group is listed. A priority narrows the list,
// and the station changes it too: WEIGH also lists VEL-DONE-0001.
INSTANTIATE_TEST_SUITE_P(
    OutstandingRacks, RackListTest,
    ::testing::Values(
        ListCase{texts::outstandingRacks("VELMOR", "KF", "", "SCALE"), "RACK_DESC",
                 {"VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"}},
        ListCase{texts::outstandingRacks("VELMOR", "KF", "RUSH", "SCALE"), "RACK_DESC", {"VEL-KF-0001", "VEL-MIX-0001"}},
        ListCase{texts::outstandingRacks("VELMOR", "KF", "RETEST", "SCALE"), "RACK_DESC", {"VEL-KF-0001"}},
        ListCase{texts::outstandingRacks("VELMOR", "KF", "URGENT", "SCALE"), "RACK_ID", {"101", "102"}},
        ListCase{texts::outstandingRacks("VELMOR", "TBN", "", "SCALE"), "RACK_DESC",
                 {"VEL-KF-0002", "VEL-MIX-0001", "VEL-TBN-0001"}},
        ListCase{texts::outstandingRacks("VELMOR", "KF", "", "WEIGH"), "RACK_DESC",
                 {"VEL-DONE-0001", "VEL-KF-0001", "VEL-KF-0002", "VEL-MIX-0001"}},
        ListCase{texts::outstandingRacks("VELMOR", "SCREEN", "", "SPAT"), "RACK_DESC", {"VEL-MIX-0001"}},
        ListCase{texts::outstandingRacks("VELMOR", "SCREEN", "", "VISUAL"), "RACK_DESC", {"VEL-MIX-0001"}},
        ListCase{texts::outstandingRacks("VELMOR", "KF", "CRITICAL", "PARTICLE COUNT BATCH"), "RACK_DESC",
                 {"VEL-KF-0001"}}));

// Several cases run the same statement and check different columns, which align by row: KF has
// COUNT 38 and TOBEWEIGHED 30. With false, SCREEN and PrtCount are also listed, with ISWEIGHED 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, RackListTest,
    ::testing::Values(
        ListCase{texts::testGroupCount("VELMOR", true), "TEST_GROUP", {"KF", "TBN", "TAN Auto", "TAN Man", "SPECGRAVITY"}},
        ListCase{texts::testGroupCount("VELMOR", true), "COUNT", {"38", "29", "17", "9", "2"}},
        ListCase{texts::testGroupCount("VELMOR", true), "TOBEWEIGHED", {"30", "27", "14", "8", "2"}},
        ListCase{texts::testGroupCount("VELMOR", false), "TEST_GROUP",
                 {"KF", "TBN", "TAN Auto", "TAN Man", "SPECGRAVITY", "SCREEN", "PrtCount"}},
        ListCase{texts::testGroupCount("VELMOR", false), "ISWEIGHED", {"1", "1", "1", "1", "1", "0", "0"}},
        ListCase{texts::testGroupCount("NORLAB", false), "TEST_GROUP", {}}));

// A work order is found only under a matching test group; 00102007 is found for TBN but not for
// KF.
INSTANTIATE_TEST_SUITE_P(
    SampleSearch, RackListTest,
    ::testing::Values(ListCase{texts::rackSample("00102005", "VELMOR", "KF"), "RACK_DESC", {"VEL-KF-0002"}},
                      ListCase{texts::rackSample("00102007", "VELMOR", "TBN"), "RACK_DESC", {"VEL-KF-0002"}},
                      ListCase{texts::rackSample("00102007", "VELMOR", "KF"), "RACK_DESC", {}},
                      ListCase{texts::rackSample("00101001", "VELMOR", "KF"), "RACK_DESC", {}}, // weighed
                      ListCase{texts::rackSample("99999999", "VELMOR", "KF"), "RACK_DESC", {}}));

// Columns align by row: BALANCE_INSTRUMENT has SOFTWARE_ID 1, VALUE BAL01 and TYPE TEXT, while
// IMAGE_FOLDER has SOFTWARE_ID 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, RackListTest,
    ::testing::Values(ListCase{texts::settings(), "SETTING",
                               {"BALANCE_INSTRUMENT", "DAILY_VERIFICATION", "KF_BATCH_CAPACITY", "TAN_BATCH_CAPACITY",
                                "TBN_BATCH_CAPACITY", "IMAGE_FOLDER"}},
                      ListCase{texts::settings(), "SOFTWARE_ID", {"1", "1", "1", "1", "1", "2"}},
                      ListCase{texts::settings(), "VALUE", {"BAL01", "Y", "35", "57", "19", "images"}},
                      ListCase{texts::settings(), "TYPE", {"TEXT", "FLAG", "NUMBER", "NUMBER", "NUMBER", "TEXT"}}));

TEST_F(RackListTest, SettingsCarryTheirDescriptions)
{
    const ResultTable table = rows(texts::settings());
    // Only the first row's description is checked.
    EXPECT_EQ(text(table.value(0, "DESCRIPTION")), "Instrument id of the station's balance");
}

} // namespace
} // namespace ws::labdb::test
