/*
 * Tests of Rack against a scripted database: each test queues an answer with lab.answer, calls one
 * Rack method, then checks the statements recorded in lab.factory.statements, the alerts in
 * lab.dialogs, and the fields and positions the rack filled from the answer. The fixture builds
 * one Rack over the scripted connection, session, dialogs, a manual clock and the operator
 * oEmployee. Several tests change oEmployee.Station after the rack exists and expect the new
 * station in the statement or in the record type, so the rack must read the fixture's operator
 * rather than a copy taken at construction. An answer must be queued before the call that runs the
 * query.
 */
#include "racks/Rack.h"

#include "platform/ManualClock.h"
#include "results/PrtCount.h"
#include "results/Screen.h"
#include "support/ScriptedDb.h"
#include "results/Weights.h"

#include <gtest/gtest.h>

using namespace ws;
using namespace ws::racks;

namespace {

// Column names of a rack-load answer, in the order sampleRow fills them: index 0 is RACK_ID, 1 the
// rack status, 4 POSITION, 5 RECEIVED_DATETIME and 6 STATUS, which the tests below overwrite by
// index.
const QStringList rowColumns = {
    "RACK_ID", "CURRENT_RACK_STATUS", "CURR_USER", "CURR_STATION", "POSITION",
    "RECEIVED_DATETIME", "STATUS", "PRIORITY", "RUN_NO", "WORK_ORDER_NO", "LAB_ID", "LAB_CODE",
    "COMPONENT_CODE", "DOPICTURE", "DESIRED_WEIGHT", "KV40_ACTUAL", "KV40_FLUID"};

// One sample row of a rack load at the given position.
QVariantList sampleRow(int position, const QVariant& status = QStringLiteral("READY"))
{
    // The text values carry stray blanks (" GEARBOX ", "NORMAL ", " 2.50 ") so tests can see which
    // fields the rack trims; the work order and lab id follow the position, so position 1 gives
    // "WO-1" and lab id "1001".
    return {12, "IN PROGRESS", 7, "SCALE ", position, "2026-11-30 07:15:00", status, "NORMAL ", 1,
            QStringLiteral("WO-%1").arg(position), QString::number(1000 + position), "VELMOR",
            " GEARBOX ", 0, " 2.50 ", 46.1, "46"};
}

// Rows keep the order and the repeats of the given positions, which RowsOutOfOrderTakeTheNextIndex
// relies on.
QList<QVariantList> rowsAt(std::initializer_list<int> positions)
{
    QList<QVariantList> rows;
    for (int position : positions)
        rows.append(sampleRow(position));
    return rows;
}

struct RackTest : ::testing::Test {
    ws::support::ScriptedDb lab;
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    results::Operator oEmployee{QStringLiteral("SCALE"), 42, QStringLiteral("VELMOR"), QStringLiteral("Ann Lee")};
    Rack rack{lab.db, lab.session, lab.dialogs, clock, oEmployee};

    // Queues the rows before loading rack "R-01" for group "KF", because the load runs its query
    // at once and takes whatever answer is queued.
    void load(const QList<QVariantList>& rows)
    {
        lab.answer(rowColumns, rows);
        rack.Rack_Load(QStringLiteral("R-01"), QStringLiteral("KF"));
    }
    // Pos() numbers positions from zero, so an empty first position shows as "0:" and the position
    // holding WO-2 as "1:WO-2".
    QStringList filledPositions() const
    {
        QStringList shown;
        for (const auto& position : rack.Pos())
            shown.append(QStringLiteral("%1:%2").arg(position->Pos()).arg(position->Sample_Desc()));
        return shown;
    }
};

// A granted GET (ERROR 0) sends the station trimmed, records the operator's number 42 as the
// holder, and takes MESSAGE as the rack status; a granted PUT with a null message empties the
// status, and isRackLoggedOut(false) turns from true to false.
TEST_F(RackTest, AcquisitionGrantedNamesThisStation)
{
    rack.setRack_id(QStringLiteral("12"));
    oEmployee.Station = QStringLiteral(" SCALE ");
    lab.answer({"ERROR", "MESSAGE"}, {{0, "Rack acquired"}});
    EXPECT_TRUE(rack.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_EQ(lab.factory.statements,
              QStringList{"exec labrack.dbo.rack_acquisition_upd @rack_id = 12, @emp_num = 42, "
                          "@station = 'SCALE', @action = 'GET'"});
    EXPECT_EQ(rack.Curr_User(), QVariant(qint16(42)));
    EXPECT_EQ(rack.Curr_Station(), "SCALE");
    EXPECT_EQ(rack.Rack_Status(), "Rack acquired");
    EXPECT_TRUE(rack.isRackLoggedOut(false));

    lab.answer({"ERROR", "MESSAGE"}, {{0, QVariant()}});
    EXPECT_TRUE(rack.Rack_Status_Update(QStringLiteral("PUT")));
    EXPECT_EQ(lab.factory.statements.last(),
              "exec labrack.dbo.rack_acquisition_upd @rack_id = 12, @emp_num = 42, "
              "@station = 'SCALE', @action = 'PUT'");
    EXPECT_EQ(rack.Rack_Status(), "");
    EXPECT_FALSE(rack.isRackLoggedOut(false));
}

// A refusal (ERROR 1) returns false and takes the holder from the CURR_USER and CURR_STATION
// columns, trimming " WEIGH ", with the message as the status.
TEST_F(RackTest, RefusedAcquisitionNamesTheHolder)
{
    rack.setRack_id(QStringLiteral("12"));
    lab.answer({"ERROR", "MESSAGE", "CURR_USER", "CURR_STATION"},
               {{1, "Rack is in use by Bo Lind at WEIGH", 7, " WEIGH "}});
    EXPECT_FALSE(rack.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_EQ(rack.Curr_User(), QVariant(7));
    EXPECT_EQ(rack.Curr_Station(), "WEIGH");
    EXPECT_EQ(rack.Rack_Status(), "Rack is in use by Bo Lind at WEIGH");
    EXPECT_FALSE(rack.isRackLoggedOut(true));
}

// Traced steps: GET 0 holds; a failed PUT (3) keeps the hold; a refused GET (2) drops it; GET 0
// holds again; PUT 0 releases it. Each call returns true exactly when ERROR is 0.
TEST_F(RackTest, HoldFollowsTheAnswersToGetAndPut)
{
    rack.setRack_id(QStringLiteral("12"));
    const QStringList columns = {"ERROR", "MESSAGE"};
    const std::tuple<const char*, int, bool> steps[] = {
        {"GET", 0, true}, {"PUT", 3, true}, {"GET", 2, false}, {"GET", 0, true}, {"PUT", 0, false}};
    for (const auto& [action, error, held] : steps) {
        lab.answer(columns, {{error, "answer"}});
        EXPECT_EQ(rack.Rack_Status_Update(QString::fromLatin1(action)), error == 0);
        EXPECT_EQ(rack.isRackLoggedOut(false), held) << action << " " << error;
    }
}

// An answer with no rows counts as a failure and leaves the status and station already set
// untouched.
TEST_F(RackTest, AcquisitionWithoutAnswerKeepsTheFields)
{
    rack.setRack_id(QStringLiteral("12"));
    rack.setRack_Status(QStringLiteral("IN PROGRESS"));
    rack.setCurr_Station(QStringLiteral("PC"));
    lab.answer({"ERROR"}, {});
    EXPECT_FALSE(rack.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_EQ(rack.Rack_Status(), "IN PROGRESS");
    EXPECT_EQ(rack.Curr_Station(), "PC");
}

// After a granted GET, a database failure on the next GET returns false, drops the hold and
// replaces the status with a NOT TAKEN message. A failed load empties the rack id and sets a NOT
// LOADED message. Each failure shows the driver's error text once as an alert, so two equal alerts
// are expected.
TEST_F(RackTest, AFailedLoadOrGetSaysSoInsteadOfTheRacksStatus)
{
    const QString error = QStringLiteral("Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n");
    lab.answer(rowColumns, rowsAt({1, 2}));
    rack.Rack_Load(QStringLiteral("R-01"), QStringLiteral("KF"));
    ASSERT_EQ(rack.Rack_Status(), "IN PROGRESS");
    lab.answer({"ERROR"}, {{0}});
    ASSERT_TRUE(rack.Rack_Status_Update(QStringLiteral("GET")));

    lab.fail();
    EXPECT_FALSE(rack.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_EQ(rack.Rack_Status(), "NOT TAKEN: the laboratory database reported an error.");
    EXPECT_FALSE(rack.isRackLoggedOut(false));

    lab.fail();
    rack.Rack_Load(QStringLiteral("R-01"), QStringLiteral("KF"));
    EXPECT_EQ(rack.Rack_Status(), "NOT LOADED: the laboratory database reported an error.");
    EXPECT_EQ(rack.Rack_id(), "");
    EXPECT_EQ(lab.dialogs.alerts, QStringList({error, error}));
}

// Only the exact words "GET" and "PUT" are accepted: empty, lower case, a trailing blank or
// another word is refused, as is a rack id that is not a plain number. None of these calls reaches
// the database, and together they raise exactly one alert.
TEST_F(RackTest, OnlyGetAndPutAreSent)
{
    rack.setRack_id(QStringLiteral("12"));
    for (const QString& action : {QString(), QStringLiteral("get"), QStringLiteral("put"),
                                  QStringLiteral("GET "), QStringLiteral("TAKE")})
        EXPECT_FALSE(rack.Rack_Status_Update(action)) << action.toStdString();
    rack.setRack_id(QStringLiteral("12, @action = 'PUT'--"));
    EXPECT_FALSE(rack.Rack_Status_Update(QStringLiteral("GET")));
    EXPECT_TRUE(lab.factory.statements.isEmpty());
    EXPECT_EQ(lab.dialogs.alerts.size(), 1);
}

// One expected statement: the operator's station set before the call, the Rack call, and the exact
// text it must send.
struct StatementCase {
    QString station;
    std::function<void(Rack&)> call;
    QString statement;
};

// The statements depend on the exact station: only "SCALE" gets the longer priority argument list,
// while "SCALE " with a trailing blank gets the short one. Empty groups and priorities become
// null, or drop @test_group altogether.
TEST_F(RackTest, QueriesAreSentAsBuilt)
{
    const auto priority = [](const char* lab, const char* group) {
        return [=](Rack& r) { r.Get_Rack_Priority(QString::fromLatin1(lab), QString::fromLatin1(group)); };
    };
    const auto samples = [](const char* group, const char* prio) {
        return [=](Rack& r) { r.Get_Samples(QString::fromLatin1(group), QString::fromLatin1(prio)); };
    };
    // Rules shown by the cases: SCALE and PARTICLE COUNT BATCH ask for weight-required, unweighed
    // tests; SPAT and VISUAL pass -1 in their own flag and null in the other's; PC adds neither.
    // The lab code comes from the operator. Lab numbers, groups and priorities are trimmed, but a
    // rack description keeps its trailing blank and has quotes doubled ('O''Hara'). SCREENING
    // loads omit the weight arguments.
    const StatementCase cases[] = {
        {"PC", priority("LAB", ""), "labrack.dbo.get_rack_priority 'LAB' , null, 0, 0, 0"},
        {"SCALE", priority(" LAB ", "TG"), "labrack.dbo.get_rack_priority 'LAB' , 'TG' , 0, 0, 1, 0 , 0"},
        {"SCALE", priority("VELMOR", ""), "labrack.dbo.get_rack_priority 'VELMOR' , null, 0, 0, 1, 0 , 0"},
        {"SCALE ", priority("VELMOR", "KF"), "labrack.dbo.get_rack_priority 'VELMOR' , 'KF' , 0, 0, 0"},
        {"SCALE", samples("KF", " RUSH "),
         "labrack.dbo.outstanding_racks  @lab_code = 'VELMOR' , @test_group = 'KF' , "
         "@priority = 'RUSH', @weight_required = 1, @isWeighed = 0 "},
        {"PARTICLE COUNT BATCH", samples("", ""),
         "labrack.dbo.outstanding_racks  @lab_code = 'VELMOR' , @priority = null, "
         "@weight_required = 1, @isWeighed = 0 "},
        {"SPAT", samples("SCREEN", ""),
         "labrack.dbo.outstanding_racks  @lab_code = 'VELMOR' , @test_group = 'SCREEN' , "
         "@priority = null, @spat = -1, @visual = null "},
        {"VISUAL", samples("", "URGENT"),
         "labrack.dbo.outstanding_racks  @lab_code = 'VELMOR' , @priority = 'URGENT', "
         "@spat = null, @visual = -1 "},
        {"PC", samples("TAN Man", ""),
         "labrack.dbo.outstanding_racks  @lab_code = 'VELMOR' , @test_group = 'TAN Man' , "
         "@priority = null"},
        {"SCALE", [](Rack& r) { r.Rack_Outstanding_Tests(true); },
         "select * from labrack.dbo.TBL_TestGroup_Count('VELMOR',null) where isWeighed = 1 "},
        {"SCALE", [](Rack& r) { r.Rack_Outstanding_Tests(false); },
         "select * from labrack.dbo.TBL_TestGroup_Count('VELMOR',null) "},
        {"SCALE", [](Rack& r) { r.Sample_Found(QStringLiteral(" 123456 "), QStringLiteral("KF ")); },
         "exec labrack.dbo.Get_RackSample  @lab_number = '123456', @lab_code = 'VELMOR', "
         "@lab_id = null, @test_group = 'KF', @weight_required = 0, @showWeighed = 0, "
         "@status = 'READY', @test = 'n' "},
        {"SCALE", [](Rack& r) { r.Rack_Load(QStringLiteral("R-01 "), QStringLiteral(" KF ")); },
         "exec labrack.dbo.outstanding_rackTests @rack_desc = 'R-01 ', @test_group = 'KF', "
         "@weight_required = 1, @showWeighed = 0 "},
        {"SCREENING", [](Rack& r) { r.Rack_Load(QStringLiteral("O'Hara"), QStringLiteral("KF")); },
         "exec labrack.dbo.outstanding_rackTests @rack_desc = 'O''Hara', @test_group = 'KF'"},
        {"SCALE", [](Rack& r) { r.Rack_GetSettings(); },
         "SELECT * FROM   labrack.dbo.Lab_Software_Settings (nolock) ORDER BY     software_id, Setting"},
    };
    // The list is cleared per case so each case must send exactly one statement of its own.
    for (const StatementCase& c : cases) {
        lab.factory.statements.clear();
        oEmployee.Station = c.station;
        c.call(rack);
        EXPECT_EQ(lab.factory.statements, QStringList{c.statement});
    }
}

// Sample_Found answers the trimmed RACK_DESC of the rack holding the sample, or the rack's own
// description when the answer has no row.
TEST_F(RackTest, SampleFoundGivesTheHoldingRackOrTheCurrentOne)
{
    rack.setRack_Desc(QStringLiteral("R-01"));
    lab.answer({"RACK_DESC"}, {{" R-07 "}});
    EXPECT_EQ(rack.Sample_Found(QStringLiteral("123"), QStringLiteral("KF")), "R-07");
    lab.answer({"RACK_DESC"}, {});
    EXPECT_EQ(rack.Sample_Found(QStringLiteral("999"), QStringLiteral("KF")), "R-01");
}

// Rows at 1, 2 and 5 give twenty positions. Pos(n) looks up by one-based number and answers the
// position whose Pos() is n-1. Gaps are inactive with an empty description and an empty record.
// Numbers 0 and 21 are outside the rack and answer nullptr.
TEST_F(RackTest, GapsAreFilledAndTheRackHasAtLeastTwentyPositions)
{
    load(rowsAt({1, 2, 5}));
    ASSERT_EQ(rack.Pos().size(), 20u);
    for (int index = 0; index < 20; ++index) {
        const auto position = rack.Pos(index + 1);
        EXPECT_EQ(position->Pos(), index);
        const bool filled = index == 0 || index == 1 || index == 4;
        EXPECT_EQ(position->Active(), filled) << index;
        EXPECT_EQ(position->Sample_Desc(), filled ? QStringLiteral("WO-%1").arg(index + 1) : QString());
        EXPECT_EQ(position->Rec()->isEmpty(), !filled) << index;
    }
    EXPECT_EQ(rack.Pos(0), nullptr);
    EXPECT_EQ(rack.Pos(21), nullptr);
}

// Twenty is a minimum, not a cap: 24 rows give 24 active positions in order.
TEST_F(RackTest, LargeRackKeepsEveryRow)
{
    QList<QVariantList> rows;
    for (int position = 1; position <= 24; ++position)
        rows.append(sampleRow(position));
    load(rows);
    ASSERT_EQ(rack.Pos().size(), 24u);
    for (const auto& position : rack.Pos()) {
        EXPECT_TRUE(position->Active());
        EXPECT_EQ(position->Sample_Desc(), QStringLiteral("WO-%1").arg(position->Pos() + 1));
    }
}

// Trace: 3 lands at index 2. 1 and the repeated 3 are not past index 2, so they take indexes 3 and
// 4. 70000 takes index 5 rather than opening a gap, and the rack stays at twenty positions.
TEST_F(RackTest, RowsOutOfOrderTakeTheNextIndex)
{
    load(rowsAt({3, 1, 3, 70000}));
    EXPECT_EQ(filledPositions().mid(0, 7),
              (QStringList{"0:", "1:", "2:WO-3", "3:WO-1", "4:WO-3", "5:WO-70000", "6:"}));
    EXPECT_EQ(rack.Pos().size(), 20u);
}

// An empty answer clears the rack id, status, holder and station left from before, dates the rack
// with the clock's now, and leaves twenty inactive, unsaved positions whose lab id reads "0".
TEST_F(RackTest, EmptyAnswerLeavesTwentyEmptyPositions)
{
    rack.setRack_id(QStringLiteral("12"));
    rack.setRack_Status(QStringLiteral("IN PROGRESS"));
    rack.setCurr_User(7);
    rack.setCurr_Station(QStringLiteral("PC"));
    load({});
    EXPECT_EQ(rack.Rack_id(), "");
    EXPECT_EQ(rack.Rack_Status(), "");
    EXPECT_EQ(rack.Curr_User().toString(), "");
    EXPECT_EQ(rack.Curr_Station(), "");
    EXPECT_EQ(rack.Rack_Date(), clock.now());
    ASSERT_EQ(rack.Pos().size(), 20u);
    for (const auto& position : rack.Pos()) {
        EXPECT_FALSE(position->Active());
        EXPECT_EQ(position->Status(), "");
        EXPECT_EQ(position->Lab_Id(), "0");
        EXPECT_FALSE(position->isSaved());
    }
}

// The rack id, status, holder and station come from the first row even when later rows differ, and
// the station keeps its trailing blank. Rack_Date is expected to carry the second row's received
// time.
TEST_F(RackTest, RackLevelValuesComeFromTheFirstRow)
{
    QList<QVariantList> rows = rowsAt({1, 2});
    rows[1][0] = 99;
    rows[1][1] = "OTHER";
    rows[1][5] = "2026-11-29 16:45:30";
    load(rows);
    EXPECT_EQ(rack.Rack_id(), "12");
    EXPECT_EQ(rack.Rack_Status(), "IN PROGRESS");
    EXPECT_EQ(rack.Curr_User(), QVariant(7));
    EXPECT_EQ(rack.Curr_Station(), "SCALE ");
    EXPECT_EQ(rack.Rack_Date(), QDateTime(QDate(2026, 11, 29), QTime(16, 45, 30)));
}

// Position text is trimmed, DOPICTURE 0 reads false, and both viscosity values keep the type the
// answer gave. For station SCALE the record is a Weights carrying the row's lab id, lab code, run,
// priority and status, with no weight yet.
TEST_F(RackTest, PositionTakesTheRowValues)
{
    load(rowsAt({1}));
    const auto position = rack.Pos(1);
    EXPECT_EQ(position->Status(), "READY");
    EXPECT_EQ(position->Init_Status(), "READY");
    EXPECT_EQ(position->Priority(), "NORMAL");
    EXPECT_EQ(position->Run_no(), 1);
    EXPECT_EQ(position->Sample_Desc(), "WO-1");
    EXPECT_EQ(position->Lab_Id(), "1001");
    EXPECT_EQ(position->Component_Code(), "GEARBOX");
    EXPECT_FALSE(position->doPicture());
    EXPECT_EQ(position->TargetWeight(), "2.50");
    EXPECT_EQ(position->KV40C_Actual(), QVariant(46.1));
    EXPECT_EQ(position->KV40C_Fluid(), QVariant(QStringLiteral("46")));
    EXPECT_FALSE(position->isSaved());
    auto* weights = dynamic_cast<results::Weights*>(position->Rec());
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(weights->Lab_Id(), "1001");
    EXPECT_EQ(weights->Lab_Code(), "VELMOR");
    EXPECT_EQ(weights->Run_no(), 1);
    EXPECT_EQ(weights->Priority(), "NORMAL");
    EXPECT_EQ(weights->Status(), "READY");
    EXPECT_FALSE(weights->isEmpty());
    EXPECT_EQ(weights->Weight(), "");
}

// A padded " PENDING " status is trimmed and shown as DONE in the position, its initial status and
// its record alike.
TEST_F(RackTest, PendingIsShownAsDone)
{
    load({sampleRow(1, QStringLiteral(" PENDING "))});
    EXPECT_EQ(rack.Pos(1)->Status(), "DONE");
    EXPECT_EQ(rack.Pos(1)->Init_Status(), "DONE");
    EXPECT_EQ(rack.Pos(1)->Rec()->Status(), "DONE");
    // An answer without a WEIGHT column tells no weight.
    EXPECT_EQ(rack.Pos(1)->Stored_Weight(), "");
}

// With every column null except rack id and position, text reads empty, the run is 0 and the
// position is inactive but still gets a record, and Rack_Date falls back to the clock. In the
// second load a row with a null position follows one at position 2, takes the next index (2) and
// still gets a record.
TEST_F(RackTest, NullColumnsAreReadAsEmpty)
{
    QVariantList row(rowColumns.size());
    row[4] = 1;
    row[0] = 12;
    load({row});
    const auto position = rack.Pos(1);
    EXPECT_EQ(position->Status(), "");
    EXPECT_FALSE(position->Active());
    EXPECT_EQ(position->Priority(), "");
    EXPECT_EQ(position->Run_no(), 0);
    EXPECT_EQ(position->Lab_Id(), "");
    EXPECT_EQ(position->TargetWeight(), "");
    EXPECT_EQ(position->KV40C_Actual(), QVariant(QString()));
    EXPECT_EQ(position->KV40C_Fluid(), QVariant(QString()));
    EXPECT_FALSE(position->Rec()->isEmpty());
    EXPECT_EQ(rack.Rack_Status(), "");
    EXPECT_EQ(rack.Rack_Date(), clock.now());

    row[4] = QVariant();
    load({sampleRow(2), row});
    EXPECT_EQ(filledPositions().mid(0, 3), (QStringList{"0:", "1:WO-2", "2:"}));
    EXPECT_EQ(rack.Pos(3)->Rec()->isEmpty(), false);
}

// The record type follows the exact station text; lower case, a trailing blank or an unknown
// station give no record. Empty position 20 is checked alongside filled position 1.
TEST_F(RackTest, ResultRecordFollowsTheStation)
{
    enum Kind { None, WeightsRec, ScreenRec, PrtCountRec };
    const std::pair<const char*, Kind> cases[] = {
        {"SCALE", WeightsRec}, {"WEIGH", WeightsRec}, {"PC", PrtCountRec},
        {"PARTICLE COUNT", PrtCountRec}, {"PARTICLE COUNT BATCH", PrtCountRec},
        {"SCREENING", ScreenRec}, {"SCREEN", ScreenRec}, {"SPAT", ScreenRec}, {"VISUAL", ScreenRec},
        {"PQM", None}, {"scale", None}, {"SCALE ", None}};
    for (const auto& [station, kind] : cases) {
        SCOPED_TRACE(station);
        oEmployee.Station = QString::fromLatin1(station);
        load(rowsAt({1}));
        for (const auto& position : {rack.Pos(1), rack.Pos(20)}) {
            results::TestResult* rec = position->Rec();
            EXPECT_EQ(rec == nullptr, kind == None);
            EXPECT_EQ(dynamic_cast<results::Weights*>(rec) != nullptr, kind == WeightsRec);
            EXPECT_EQ(dynamic_cast<results::Screen*>(rec) != nullptr, kind == ScreenRec);
            EXPECT_EQ(dynamic_cast<results::PrtCount*>(rec) != nullptr, kind == PrtCountRec);
        }
    }
}

// Loading again replaces the positions and releases the hold taken before, while the current
// position chosen earlier still reads WO-1. Initialize_pos empties the id, description and
// position list.
TEST_F(RackTest, ReloadingReplacesThePositionsAndGivesUpTheHold)
{
    load(rowsAt({1}));
    lab.answer({"ERROR", "MESSAGE"}, {{0, "ok"}});
    ASSERT_TRUE(rack.Rack_Status_Update(QStringLiteral("GET")));
    const auto opened = rack.Pos(1);
    rack.setCurr_Position(opened);

    load(rowsAt({2}));
    EXPECT_FALSE(rack.isRackLoggedOut(false));
    EXPECT_EQ(rack.Pos(2)->Sample_Desc(), "WO-2");
    EXPECT_EQ(rack.curr_Position()->Sample_Desc(), "WO-1");

    rack.setRack_Desc(QStringLiteral("R-01"));
    rack.Initialize_pos();
    EXPECT_EQ(rack.Rack_id(), "");
    EXPECT_EQ(rack.Rack_Desc(), "");
    EXPECT_TRUE(rack.Pos().empty());
}

// Of five setting rows, three are kept: the null-named row and the "tbn_share" row are not. A null
// value reads as empty text and a null type as "". A name that is not kept answers nullptr.
// Get_SoftwareId gives 3 for the set name and a null id once the name is emptied, and the load and
// both lookups record only two statements in all.
TEST_F(RackTest, SettingsAreKeptByName)
{
    rack.setSoftWare_Name(QStringLiteral("weighstation"));
    lab.factory.answerPrefix(QStringLiteral("SELECT * FROM   labrack.dbo.Lab_Software_Settings"),
                             {"SOFTWARE_ID", "SETTING", "VALUE", "DESCRIPTION", "TYPE"},
                             {{3, "TBN_SHARE", "\\\\lab\\tbn", "TBN export", "PATH"},
                              {3, QVariant(), "x", "no name", "TEXT"},
                              {3, "Rack_Rows", QVariant(), QVariant(), QVariant()},
                              {3, "CAPACITY", 35, "positions", "NUMBER"},
                              {4, "tbn_share", "later", "repeated name", "PATH"}});
    rack.Load_settings();
    ASSERT_EQ(rack.Settings().size(), 3u);
    EXPECT_EQ(rack.Settings().at(2).Value(), QVariant(35));
    const racks::Settings* share = rack.Setting(QStringLiteral("TBN_SHARE"));
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->Value(), QVariant(QStringLiteral("\\\\lab\\tbn")));
    EXPECT_EQ(share->Description(), "TBN export");
    EXPECT_EQ(share->Type_(), "PATH");
    const racks::Settings* rows = rack.Setting(QStringLiteral("Rack_Rows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->Value(), QVariant(QString()));
    EXPECT_EQ(rows->Type_(), "");
    EXPECT_EQ(rack.Setting(QStringLiteral("missing")), nullptr);

    rack.Get_SoftwareId();
    EXPECT_EQ(rack.softWare_id(), QVariant(3));
    rack.setSoftWare_Name(QString());
    rack.Get_SoftwareId();
    EXPECT_TRUE(rack.softWare_id().isNull());
    EXPECT_EQ(lab.factory.statements.size(), 2);
}

} // namespace
