/*
 * Drives the whole station through start-up, login, sleep, a silent balance, group choice,
 * weighing and exit, using StationFixture's scripted dialogs, settable clock and database helpers.
 * Each test calls start() first. Apart from the login tests, each then calls loginVerified()
 * before it touches the working forms. Answers for prompts, yes/no questions and batch forms are
 * queued on the fixture before the click that asks for them. Results are checked on the session,
 * on the forms' widgets and tags, on rows read back with stored() and storedWeight(), and on the
 * dialog texts recorded in dialogs.
 */
#include "StationFixture.h"

#include "core/Session.h"
#include "station/Form_StableResult.h"

#include <QSignalSpy>

namespace ws::station::test {
namespace {

// Question asked after a good login; the login tests below expect it exactly once.
const QString Verify = QStringLiteral("Weight verification is required before you can perform any task.\r\n\r\n"
                                      "Do you want to verify now?");
// Raised for a wrong password only: a blank or cancelled prompt raises none.
const QString InvalidLogin = QStringLiteral("Invalid login provided, please try again.");

using Station_StartUp = StationFixture;
using Station_Login = StationFixture;
using Station_Balance = StationFixture;
using Station_Weighing = StationFixture;

TEST_F(Station_StartUp, ShowsTheLoginWithTheWorkingFormsReadyBehindIt)
{
    start();
    EXPECT_TRUE(login().isVisible());
    EXPECT_EQ(session.AppState, "IDLE");
    EXPECT_EQ(session.InstrumentID, "BAL01");
    EXPECT_EQ(station->employee().Station, "SCALE");
    EXPECT_EQ(station->employee().Lab_Code, "VELMOR");
    EXPECT_FALSE(rack().isVisible()); // until a login shows it
    // The balance port read here is the [1] named in the silent-balance question further down.
    EXPECT_EQ(test().oScale()->Port().toString(), "1");
    QStringList groups;
    // Test group labels without text are skipped, so only the groups offered are collected; the
    // joined list is printed if KF is missing.
    for (auto* label : test().lbl_tg)
        if (!label->text().isEmpty())
            groups << label->text();
    EXPECT_TRUE(groups.contains("KF")) << groups.join(',').toStdString();
    // No group is current until one is chosen.
    EXPECT_EQ(session.Curr_TestGroup, "");
}

TEST_F(Station_Login, BlankWrongAndCancelledAttemptsLeaveTheStateAsItWas)
{
    start();
    // Each entry answers one password prompt in turn: blank text, then a wrong password, then a
    // cancel. Three prompts with one alert show that the blank answer is asked again without an
    // alert and that the cancel ends the loop.
    dialogs.keyInputAnswers = {{true, false, "   "}, {true, false, "wrong"}, {false, true, ""}};
    login().cmd_Login_Click();
    EXPECT_EQ(dialogs.prompts, QStringList({"Enter Password", "Enter Password", "Enter Password"}));
    EXPECT_EQ(dialogs.alerts, QStringList{InvalidLogin});
    EXPECT_EQ(session.AppState, "IDLE");
    EXPECT_TRUE(login().isVisible());
    // Emp_Num stays -1 because no login succeeded.
    EXPECT_EQ(station->employee().Emp_Num, -1);
}

TEST_F(Station_Login, GoodPasswordShowsTheWorkingFormsAndAsksForTheVerification)
{
    start();
    dialogs.keyInputAnswers = {{true, false, "wrong"}, {true, false, "ann-scale-1"}};
    // The verification question is declined, yet the station turns ACTIVE, keeps StdCheck_Required
    // set and starts the test form's Timer1.
    dialogs.yesNoAnswers = {7};
    login().cmd_Login_Click();
    EXPECT_EQ(dialogs.alerts, QStringList{InvalidLogin});
    EXPECT_EQ(dialogs.questions, QStringList{Verify});
    EXPECT_EQ(session.AppState, "ACTIVE");
    EXPECT_FALSE(login().isVisible());
    EXPECT_TRUE(rack().isVisible());
    EXPECT_TRUE(test().isVisible());
    EXPECT_TRUE(station->header().isVisible());
    EXPECT_EQ(station->employee().Full_name, "Ann Weigher");
    EXPECT_TRUE(session.StdCheck_Required);
    EXPECT_TRUE(test().Timer1.isActive());
}

TEST_F(Station_Login, SleepHidesTheFormsAndTheNextLoginAsksForTheVerificationAgain)
{
    start();
    loginVerified();
    // Touching the header's login image puts the station to sleep: the login form comes back and
    // the rack is hidden.
    station->header().img_Login_Click();
    EXPECT_EQ(session.AppState, "HIBERNATE");
    EXPECT_TRUE(login().isVisible());
    EXPECT_FALSE(rack().isVisible());

    // A cancelled prompt while asleep leaves the station asleep.
    dialogs.keyInputAnswers = {{false, true, ""}};
    login().cmd_Login_Click();
    EXPECT_EQ(session.AppState, "HIBERNATE");

    // A second employee's password wakes it under that employee, so Emp_Num changes to 1002.
    loginVerified("ben-scale-2");
    EXPECT_EQ(session.AppState, "ACTIVE");
    EXPECT_TRUE(rack().isVisible());
    EXPECT_EQ(station->employee().Emp_Num, 1002);
}

TEST_F(Station_Login, InactivityPutsTheStationToSleepAfterFiveMinutes)
{
    start();
    loginVerified();
    EXPECT_TRUE(login().Timer1.isActive());
    // Timer1_Timer measures idleness from session.LastActivity against the clock, so both are set.
    // At 299 seconds idle the station stays ACTIVE, and at 300 seconds it goes to HIBERNATE, so
    // exactly five minutes is enough.
    clock->advanceMs(299 * 1000);
    session.LastActivity = clock->now().addSecs(-299);
    login().Timer1_Timer();
    EXPECT_EQ(session.AppState, "ACTIVE");
    session.LastActivity = clock->now().addSecs(-300);
    login().Timer1_Timer();
    EXPECT_EQ(session.AppState, "HIBERNATE");
}

TEST_F(Station_Balance, SilentBalanceAsksToRetryOrExit)
{
    start();
    loginVerified();
    // Six seconds without a reading is enough for the test form's timer to find the balance
    // silent.
    clock->advanceMs(6000);
    const QString question = "ERROR - Scale inactive\r\n\r\nChange port [1] settings or turn off/on the scale or check "
                             "connectivity then click yes to continue or press No to exit software";
    const int portsBefore = portsMade;
    // Answering 6 retries: a new driver opens port 1 again, counted by portsMade.
    dialogs.yesNoAnswers = {6};
    test().Timer1_Timer();
    EXPECT_EQ(dialogs.questions.last(), question);
    EXPECT_EQ(portsMade, portsBefore + 1); // a new driver opened the port again

    clock->advanceMs(6000);
    QSignalSpy ended(station.get(), &Station::programEnded);
    // Answering 7 on the next silent tick ends the program, emitting programEnded once.
    dialogs.yesNoAnswers = {7};
    test().Timer1_Timer();
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(Station_Balance, SilentBalanceBlocksTheTestGroupChoice)
{
    start();
    loginVerified();
    clock->advanceMs(6000);
    // Even with the retry taken, the choice is dropped and Curr_TestGroup stays empty.
    dialogs.yesNoAnswers = {6};
    chooseGroup("KF");
    EXPECT_EQ(session.Curr_TestGroup, "");
    EXPECT_TRUE(dialogs.questions.last().startsWith("ERROR - Scale inactive"));
}

TEST_F(Station_Weighing, ChoosingATestGroupTakesAWaitingRackAndOffersItsStandard)
{
    start();
    loginVerified();
    chooseGroup("KF");
    EXPECT_EQ(session.Curr_TestGroup, "KF");
    // chooseGroup takes a waiting rack: its description is set and labrack_racks records this
    // station in CURR_STATION.
    const QString rackDesc = station->rack().Rack_Desc();
    ASSERT_FALSE(rackDesc.isEmpty());
    // isRackLoggedOut(false) is true for the rack this station holds; the held-elsewhere test
    // below expects false.
    EXPECT_TRUE(station->rack().isRackLoggedOut(false));
    EXPECT_EQ(stored("SELECT CURR_STATION FROM labrack_racks WHERE RACK_DESC = ?", {rackDesc}).toString(), "SCALE");
    // KF offers only its first standard image, tagged ON; the second stays hidden.
    EXPECT_TRUE(test().img_std[0]->isVisibleTo(&test()));
    EXPECT_EQ(test().img_std[0]->property("tag").toString(), "ON");
    EXPECT_FALSE(test().img_std[1]->isVisibleTo(&test()));
    EXPECT_EQ(station->header().findChild<QLabel*>("lbl_Station")->text(), "SCALE STATION [ KF ]");

    // Choosing it again outside debug mode changes nothing.
    const int asked = dialogs.questions.size();
    chooseGroup("KF");
    EXPECT_EQ(dialogs.questions.size(), asked);
}

TEST_F(Station_Weighing, StableWeightIsStoredShownAndTheSampleDone)
{
    start();
    loginVerified();
    chooseGroup("KF");
    const int index = firstPosition("READY");
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    // The batch form is answered by weighing outside the batch. Clicking the sample then shows
    // Form_Batch_KF, makes the sample current and turns tare ON.
    onBatchForm = {weighOutsideTheBatch};
    rack().lbl_Sample_Click(index);
    EXPECT_EQ(batchFormsShown, QStringList{"Form_Batch_KF"});
    EXPECT_EQ(session.Curr_PosIndex, index);
    EXPECT_EQ(test().img_tare->property("tag").toString(), "ON");

    // Save opens the stable-result wait and disables the test form until the wait closes.
    test().img_save_Click();
    ASSERT_NE(test().stableResult(), nullptr);
    EXPECT_FALSE(test().isEnabled());
    // An unstable "S D" reading leaves the wait open; only the stable "S S" reading closes it,
    // within five seconds.
    reading("S D      1.2100 g");
    QTest::qWait(250);
    EXPECT_NE(test().stableResult(), nullptr);
    reading("S S      1.2345 g");
    ASSERT_TRUE(QTest::qWaitFor([this] { return test().stableResult() == nullptr; }, 5000));

    // The stored and shown weight has three decimals, so 1.2345 g becomes "1.234". Then the sample
    // is DONE, the selection is cleared, tare is OFF and the form is enabled again.
    EXPECT_EQ(storedWeight(order, "KF").toString().trimmed(), "1.234");
    EXPECT_EQ(rack().lbl_Result[index]->text(), "1.234");
    EXPECT_EQ(rack().lbl_sample[index]->property("tag").toString(), "DONE");
    EXPECT_EQ(session.Curr_PosIndex, -1);
    EXPECT_EQ(test().img_tare->property("tag").toString(), "OFF");
    EXPECT_TRUE(test().isEnabled());
    EXPECT_EQ(session.AppState, "ACTIVE");
}

TEST_F(Station_Weighing, NegativeWeightIsRefusedAndTheSampleStaysSelected)
{
    start();
    loginVerified();
    chooseGroup("KF");
    const int index = firstPosition("READY");
    ASSERT_GE(index, 0);
    onBatchForm = {weighOutsideTheBatch};
    rack().lbl_Sample_Click(index);
    test().img_save_Click();
    // A stable negative reading still closes the wait but is refused with an alert; nothing is
    // stored and the sample stays current for another try.
    reading("S S     -0.5000 g");
    ASSERT_TRUE(QTest::qWaitFor([this] { return test().stableResult() == nullptr; }, 5000));
    EXPECT_TRUE(dialogs.alerts.contains("A negative weight value is not a valid"));
    EXPECT_EQ(session.Curr_PosIndex, index);
    EXPECT_TRUE(storedWeight(workOrder(index), "KF").toString().trimmed().isEmpty());
    EXPECT_TRUE(test().isEnabled());
}

TEST_F(Station_Weighing, CancellingTheWaitSavesNothing)
{
    start();
    loginVerified();
    chooseGroup("KF");
    const int index = firstPosition("READY");
    onBatchForm = {weighOutsideTheBatch};
    rack().lbl_Sample_Click(index);
    test().img_save_Click();
    ASSERT_NE(test().stableResult(), nullptr);
    // processEvents lets the cancel take effect before the checks. Cancelling re-enables both
    // forms, keeps the sample current and stores nothing.
    test().stableResult()->cmd_Cancel_Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(test().stableResult(), nullptr);
    EXPECT_TRUE(test().isEnabled());
    EXPECT_TRUE(rack().isEnabled());
    EXPECT_EQ(session.Curr_PosIndex, index);
    EXPECT_TRUE(storedWeight(workOrder(index), "KF").toString().trimmed().isEmpty());
}

// One re-weigh choice: the answer given, whether the sample ends up current, whether its stored
// weight is blanked, and the rack label expected afterwards.
struct RedoCase {
    const char* name;
    // Answer to the weight redo question; an empty answer is the Cancel case.
    const char* action;
    bool selected;
    bool cleared;
    const char* resultLabel;
};

// Lets gtest print a case by its name.
void PrintTo(const RedoCase& c, std::ostream* os) { *os << c.name; }

class Station_Reweigh : public StationFixture, public ::testing::WithParamInterface<RedoCase> {};

TEST_P(Station_Reweigh, ChoiceDecidesWhatHappensToTheOldWeight)
{
    start();
    loginVerified();
    chooseGroup("KF");
    // The DONE position already holds 1.0234 from an earlier session, compared untrimmed, and its
    // rack label shows the same text.
    const int index = firstPosition("DONE");
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    const QString before = storedWeight(order, "KF").toString();
    ASSERT_EQ(before, "1.0234"); // weighed before this session
    // The weight stored earlier is shown as one weighed now would be.
    EXPECT_EQ(rack().lbl_Result[index]->text(), before);

    // Only a choice that keeps the sample selected needs the batch form answered.
    dialogs.weightRedoAnswers = {QString::fromLatin1(GetParam().action)};
    if (GetParam().selected)
        onBatchForm = {weighOutsideTheBatch};
    rack().lbl_Sample_Click(index);
    EXPECT_EQ(dialogs.weightRedoAsked, 1) << dialogs.alerts.join("|").toStdString();
    // The choice names the sample and the weight it has.
    EXPECT_EQ(dialogs.weightRedoSamples,
              QStringList{QString("Sample %1 in position %2 has the weight 1.0234 g stored.").arg(order).arg(index + 1)});
    // APPEND and REWEIGH both blank the stored weight and keep the sample current. APPEND leaves
    // 1.0234 on the rack label while REWEIGH empties it; Cancel changes nothing and selects
    // nothing.
    EXPECT_EQ(session.Curr_PosIndex, GetParam().selected ? index : -1);
    EXPECT_EQ(storedWeight(order, "KF").toString().trimmed().isEmpty(), GetParam().cleared)
        << dialogs.alerts.join("|").toStdString();
    EXPECT_EQ(rack().lbl_Result[index]->text(), QString::fromLatin1(GetParam().resultLabel));
    if (!GetParam().selected)
        return;
    // The wait for the new weight says which weight was removed.
    test().img_save_Click();
    ASSERT_NE(test().stableResult(), nullptr);
    EXPECT_EQ(test().stableResult()->findChild<QLabel*>("lbl_Item")->text(),
              QString("Sample %1 in position %2\nRe-weigh: the weight 1.0234 g stored before was removed.")
                  .arg(order)
                  .arg(index + 1));
    // Cancelling the wait leaves nothing stored for this case.
    test().stableResult()->cmd_Cancel_Click();
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Choices, Station_Reweigh,
                         ::testing::Values(RedoCase{"Append", "APPEND", true, true, "1.0234"},
                                           RedoCase{"Reweigh", "REWEIGH", true, true, ""},
                                           RedoCase{"Cancel", "", false, false, "1.0234"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Station_Weighing, TanStandardIsNamedAfterTheTimeOfDayAndSavesNothingOfItsOwn)
{
    // The clock is fixed before start so that the id given to the standard is known in advance.
    clock->setNow(QDateTime(clock->now().date(), QTime(10, 5, 7)));
    start();
    loginVerified();
    chooseGroup("TAN Auto");
    ASSERT_TRUE(test().img_std[1]->isVisibleTo(&test()));
    // TAN Auto shows the second standard image, and the batch form is answered by appending to the
    // batch.
    onBatchForm = {appendToTheBatch};
    test().img_std_Click(1);
    EXPECT_EQ(batchFormsShown, QStringList{"Form_Batch_TAN"});
    EXPECT_EQ(session.Curr_SampleId, "PCS6057");
    EXPECT_EQ(session.Curr_SampleType, "STANDARD");
    test().img_save_Click();
    reading("S S      5.0012 g");
    ASSERT_TRUE(QTest::qWaitFor([this] { return test().stableResult() == nullptr; }, 5000));
    // After the standard is weighed, Curr_SampleId is empty and Rack_Saved is set.
    EXPECT_EQ(session.Curr_SampleId, "");
    EXPECT_TRUE(session.Rack_Saved);
}

TEST_F(Station_Weighing, RackHeldByAnotherStationIsShownButItsSamplesDoNotOpen)
{
    start();
    loginVerified();
    // The rack VEL-KF-0001 is marked as held by another station before the group is chosen, yet
    // chooseGroup still shows it.
    holdElsewhere(stored("SELECT RACK_ID FROM labrack_racks WHERE RACK_DESC = 'VEL-KF-0001'", {}).toString());

    chooseGroup("KF");
    ASSERT_EQ(station->rack().Rack_Desc(), "VEL-KF-0001");
    // isRackLoggedOut(false) is false, and the rack status label explains the hold.
    EXPECT_FALSE(station->rack().isRackLoggedOut(false));
    EXPECT_FALSE(rack().lbl_RackStatus->text().isEmpty());
    const int index = firstPosition("READY");
    // Alerts are cleared so that the sample touch's refusal is the only one. Its text is the
    // status label plus a request to choose another rack, and no sample becomes current.
    dialogs.alerts.clear();
    rack().lbl_Sample_Click(index);
    EXPECT_EQ(session.Curr_PosIndex, -1);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first(), rack().lbl_RackStatus->text() + "\r\n\r\nChoose another rack.");
}

TEST_F(Station_Weighing, ExitGivesTheRackBackFirst)
{
    start();
    loginVerified();
    chooseGroup("KF");
    const QString rackDesc = station->rack().Rack_Desc();
    QSignalSpy ended(station.get(), &Station::programEnded);
    // exit ends the program once and frees the rack, leaving CURR_STATION NULL.
    station->exit();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(stored("SELECT CURR_STATION FROM labrack_racks WHERE RACK_DESC = ?", {rackDesc}).isNull());
}

} // namespace
} // namespace ws::station::test
