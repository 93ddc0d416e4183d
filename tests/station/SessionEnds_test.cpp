/*
 * Tests that the rack the operator holds in the laboratory database is given back on each way the
 * program ends. A failed give-back is told to the operator while the program still ends, sleeping
 * clears the session for the next employee, and a rack held in the same employee's name at another
 * SCALE station is taken only when the operator answers that it is theirs. The fixture takes the
 * first KF rack through the real forms. holdAt makes the database hold the rack through a second
 * racks::Rack, as another process would.
 */
#include "StationFixture.h"

#include "core/Session.h"
#include "labdb/LabFault.h"

#include <QLabel>
#include <QSignalSpy>

namespace ws::station::test {
namespace {

// The alert expected when the give-back fails; in the Refused case the database's answer follows
// after a blank line.
const QString NotGivenBack = QStringLiteral("Rack VEL-KF-0001 could not be given back and may stay held in the name of "
                                            "Ann Weigher (1001). If no station can take it, ask IT to free it.");
// The question asked when the rack is already held under this employee and the same station code.
const QString HeldInYourName = QStringLiteral(
    "Rack VEL-KF-0001 is already held in your name at a SCALE station.\r\n\r\nIs it yours from another station, to "
    "be weighed here now? Weigh it at one station only.");
// Shown both as an alert and in the rack status label when the operator declined the rack and then
// touches one of its samples.
const QString LeftToTheOtherStation = QStringLiteral(
    "Rack VEL-KF-0001 is held in your name at another station and was not taken here. Choose it again to take it "
    "here.");

// A station whose operator has taken the first KF rack.
class SessionEnds : public StationFixture {
protected:
    // Asserts both the rack the station shows and the holder the database records, so each test
    // starts from a rack actually held by employee 1001.
    void takeTheFirstKfRack()
    {
        start();
        loginVerified();
        chooseGroup(QStringLiteral("KF"));
        ASSERT_EQ(station->rack().Rack_Desc(), "VEL-KF-0001");
        ASSERT_EQ(holder(), 1001);
    }

    // Who the laboratory database says holds the rack (null for nobody).
    QVariant holder() { return stored(QStringLiteral("SELECT CURR_USER FROM labrack_racks WHERE RACK_DESC = 'VEL-KF-0001'")); }

    // Another process holds the rack in this employee's name under this station code.
    void holdAt(const QString& stationCode, qint16 empNum)
    {
        // The second rack shares the fixture's database and session but acts for this Operator, so
        // its GET records the given employee and station as the holder.
        results::Operator other{stationCode, empNum, QStringLiteral("VELMOR"), QString()};
        racks::Rack theirs(db, session, dialogs, *clock, other);
        theirs.setRack_id(stored(QStringLiteral("SELECT RACK_ID FROM labrack_racks WHERE RACK_DESC = 'VEL-KF-0001'")).toString());
        ASSERT_TRUE(theirs.Rack_Status_Update(QStringLiteral("GET")));
    }
};

// Declared first so that EndCase can hold pointers to its member functions.
class EveryEnd;

struct EndCase {
    const char* name;
    void (EveryEnd::*end)();
};

class EveryEnd : public SessionEnds, public ::testing::WithParamInterface<EndCase> {
public:
    void exitOnTheLoginForm() { login().cmd_Exit_Click(); }
    void noToScaleInactive()
    {
        // Six seconds pass before Timer1 ticks, and 7 (the No answer, as the SameEmployeeElsewhere
        // cases name it) answers the question the tick raises.
        clock->advanceMs(6000);
        dialogs.yesNoAnswers = {7};
        test().Timer1_Timer();
    }
    void closeTheRackView() { rack().close(); }
    void closeTheLoginWindow() { login().close(); }
};

TEST_P(EveryEnd, GivesTheRackBackBeforeTheProgramEnds)
{
    takeTheFirstKfRack();
    // The spy is made after the rack is taken, so only the ending under test is counted, and it
    // must fire exactly once.
    QSignalSpy ended(station.get(), &Station::programEnded);
    (this->*GetParam().end)();
    EXPECT_EQ(ended.count(), 1);
    // A null CURR_USER means the rack was given back, and no alert may have been shown on the way.
    EXPECT_TRUE(holder().isNull());
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Paths, EveryEnd,
                         ::testing::Values(EndCase{"ExitOnTheLoginForm", &EveryEnd::exitOnTheLoginForm},
                                           EndCase{"NoToScaleInactive", &EveryEnd::noToScaleInactive},
                                           EndCase{"RackViewWindowClosed", &EveryEnd::closeTheRackView},
                                           EndCase{"LoginWindowClosed", &EveryEnd::closeTheLoginWindow}),
                         [](const auto& info) { return std::string(info.param.name); });

// The give-back fails outright, or the database answers that the rack is no longer this station's.
class FailedGiveBacks;

struct FailedGiveBack {
    const char* name;
    void (FailedGiveBacks::*prepare)();
    QString said;
};

class FailedGiveBacks : public SessionEnds, public ::testing::WithParamInterface<FailedGiveBack> {
public:
    void putFails()
    {
        // A fault raised for the PUT action with a deadlock number makes the give-back fail as a
        // database error.
        labdb::LabFault fault = labdb::LabFault::withDefaults(labdb::LabFault::Raise);
        fault.match = QStringLiteral("@action = 'PUT'");
        fault.number = 1205;
        fault.message = QStringLiteral("Transaction was deadlocked.");
        lab->faults().add(fault);
    }
    void takenByBenMeanwhile()
    {
        // The station's hold is cleared directly and the rack is then held by 1002 at WEIGH, so
        // the station's later PUT finds the rack no longer its own.
        lab->sql().exec(QStringLiteral("UPDATE labrack_racks SET CURR_USER = NULL, CURR_STATION = NULL "
                                       "WHERE RACK_DESC = 'VEL-KF-0001'"));
        holdAt(QStringLiteral("WEIGH"), 1002);
    }
};

TEST_P(FailedGiveBacks, AreSaidAndTheProgramStillEnds)
{
    takeTheFirstKfRack();
    (this->*GetParam().prepare)();
    QSignalSpy ended(station.get(), &Station::programEnded);
    // Exit on the rack view must still end the program after the give-back fails.
    rack().img_Exit_Click();
    EXPECT_EQ(ended.count(), 1);
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    // Only the last alert is compared, as the whole text, including the holder and station named
    // in the Refused case.
    EXPECT_EQ(dialogs.alerts.last(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FailedGiveBacks,
    ::testing::Values(FailedGiveBack{"DatabaseError", &FailedGiveBacks::putFails, NotGivenBack},
                      FailedGiveBack{"Refused", &FailedGiveBacks::takenByBenMeanwhile,
                                     NotGivenBack + "\r\n\r\nRack VEL-KF-0001 can only be released by Ben Titrator (1002) "
                                                    "at station WEIGH."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionEnds, SleepGivesTheRackBackAndTheNextEmployeeStartsAfresh)
{
    takeTheFirstKfRack();
    // A READY sample opened outside the batch leaves a position selected and the save control ON,
    // so the reset done by sleep can be seen.
    const int index = firstPosition(QStringLiteral("READY"));
    onBatchForm = {weighOutsideTheBatch};
    rack().lbl_Sample_Click(index);
    ASSERT_EQ(session.Curr_PosIndex, index);
    ASSERT_EQ(test().img_save->property("tag").toString(), "ON");

    // The header's login image puts the station to sleep: the rack goes back and every session
    // field naming the employee, group, position, samples or rack is cleared.
    station->header().img_Login_Click();
    EXPECT_TRUE(holder().isNull());
    EXPECT_EQ(station->employee().Emp_Num, -1);
    EXPECT_EQ(session.Curr_TestGroup, "");
    EXPECT_EQ(session.Curr_PosIndex, -1);
    EXPECT_EQ(session.Sel_SampleId, "");
    EXPECT_EQ(session.Rack_SampleId, "");
    EXPECT_EQ(station->rack().Rack_id(), "");
    EXPECT_EQ(test().img_save->property("tag").toString(), "OFF");

    // A second employee logs in on the same station; nothing of the first choice may show, and
    // choosing KF again gives Ben the same rack with no position selected.
    loginVerified(QStringLiteral("ben-scale-2"));
    EXPECT_EQ(station->employee().Emp_Num, 1002);
    EXPECT_EQ(rack().lbl_rackDesc->text(), "");
    EXPECT_EQ(test().shownTestGroup(), "");
    EXPECT_EQ(station->header().findChild<QLabel*>(QStringLiteral("lbl_Station"))->text(), "SCALE STATION ");
    chooseGroup(QStringLiteral("KF"));
    EXPECT_EQ(station->rack().Rack_Desc(), "VEL-KF-0001");
    EXPECT_EQ(holder(), 1002);
    EXPECT_EQ(session.Curr_PosIndex, -1);

    // Ending the program gives back Ben's rack as well.
    station->exit();
    EXPECT_TRUE(holder().isNull());
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

struct SameEmployeeCase {
    const char* name;
    int answer;
    bool taken;
};

class SameEmployeeElsewhere : public SessionEnds, public ::testing::WithParamInterface<SameEmployeeCase> {};

// Ann holds the rack at another weighing station; every one of them sends the code SCALE.
TEST_P(SameEmployeeElsewhere, TakesTheRackOnlyWhenTheOperatorSaysItIsTheirs)
{
    // The rack is held before the station starts, in the same employee's name and under the
    // station code SCALE that this station also sends.
    holdAt(QStringLiteral("SCALE"), 1001);
    start();
    loginVerified();
    // The answer to the one question the choice is expected to raise.
    dialogs.yesNoAnswers = {GetParam().answer};
    chooseGroup(QStringLiteral("KF"));
    ASSERT_EQ(station->rack().Rack_Desc(), "VEL-KF-0001");
    EXPECT_EQ(dialogs.questions, QStringList{HeldInYourName});
    // isRackLoggedOut(false) tells whether this station took the rack; the database holder is 1001
    // in every case, since the same employee already holds it.
    EXPECT_EQ(station->rack().isRackLoggedOut(false), GetParam().taken);
    EXPECT_EQ(holder(), 1001);

    if (GetParam().taken)
        onBatchForm = {weighOutsideTheBatch};
    rack().lbl_Sample_Click(firstPosition(QStringLiteral("READY")));
    EXPECT_EQ(session.Curr_PosIndex != -1, GetParam().taken);
    EXPECT_EQ(dialogs.alerts, GetParam().taken ? QStringList() : QStringList{LeftToTheOtherStation});
    if (!GetParam().taken) {
        EXPECT_EQ(rack().lbl_RackStatus->text(), LeftToTheOtherStation);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, SameEmployeeElsewhere,
                         ::testing::Values(SameEmployeeCase{"Yes", 6, true}, SameEmployeeCase{"No", 7, false},
                                           SameEmployeeCase{"Closed", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ws::station::test
