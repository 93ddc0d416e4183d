/*
 * Tests how the weighing form treats balance lines and idle time. A save waits for a stable weight
 * that arrives after the touch, never one shown before it. Sleep never comes while a station
 * dialog is open and counts its idle time from when the dialog closes, touches and keys inside a
 * dialog count as activity, and the live display names its unit, its stability and a quiet
 * balance. The parameter structs have PrintTo overloads so gtest prints the case name.
 */
#include "StationFixture.h"

#include "core/Session.h"
#include "station/Form_StableResult.h"
#include "station/Form_StdCheck.h"
#include "station/Form_WeightRedo.h"
#include "ui/Form_Alert.h"
#include "ui/Form_AlertYesNo.h"

namespace ws::station::test {
namespace {

// What the balance does after it showed the previous sample's weight as stable, before the
// operator touches Save for the next one, and what the weight display shows then.
struct StaleCase {
    const char* name;
    // Raw bytes fed after the stable 1.2345, with CRLF where a line is sent; the empty case sends
    // nothing.
    QByteArray line;
    // The weight label's text after that line.
    const char* shown;
};

void PrintTo(const StaleCase& c, std::ostream* out)
{
    *out << c.name;
}

class Station_Reading : public StationFixture, public ::testing::WithParamInterface<StaleCase> {};

TEST_P(Station_Reading, ASaveTakesOnlyAStableWeightThatArrivesAfterTheTouch)
{
    const StaleCase& c = GetParam();
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    const QString order = workOrder(index);
    reading("S S      1.2345 g");
    // The previous sample's stable weight goes first, then the case's line, so the old weight is
    // already shown when Save is touched.
    port->feed(c.line);
    // Still within the time a quiet balance counts as live.
    clock->advanceMs(3000);
    EXPECT_EQ(test().lbl_Weight->text(), c.shown);

    test().img_save_Click();
    ASSERT_NE(test().stableResult(), nullptr);
    // A tick of the wait's timer with only the old reading must neither close the wait nor store a
    // weight.
    test().stableResult()->Timer1_Timer();
    QCoreApplication::processEvents();
    EXPECT_NE(test().stableResult(), nullptr);
    EXPECT_TRUE(storedWeight(order, "KF").toString().trimmed().isEmpty());

    // A stable line after the touch ends the wait, and the stored value has three decimals: 1.3000
    // is stored as 1.300.
    reading("S S      1.3000 g");
    ASSERT_TRUE(QTest::qWaitFor([this] { return test().stableResult() == nullptr; }, 5000));
    EXPECT_EQ(storedWeight(order, "KF").toString().trimmed(), "1.300");
    EXPECT_EQ(test().lbl_Weight->text(), "      1.3000");
}

INSTANTIATE_TEST_SUITE_P(
    Balance, Station_Reading,
    ::testing::Values(StaleCase{"Silent", "", "      1.2345"}, StaleCase{"CommandError", "ES\r\n", "ERROR"},
                      StaleCase{"Busy", "S I\r\n", "BUSY"}, StaleCase{"Overload", "S +\r\n", "OVERLOAD"},
                      StaleCase{"Underload", "S -\r\n", "UNDERLOAD"},
                      StaleCase{"Kilograms", "S S      0.0012 kg\r\n", "NOT GRAMS"}),
    [](const auto& info) { return std::string(info.param.name); });

class Station_Sleep;

// A dialog the station shows; the test closes it with reject().
struct DialogCase {
    const char* name;
    QDialog* (Station_Sleep::*open)();
};

void PrintTo(const DialogCase& c, std::ostream* out)
{
    *out << c.name;
}

class Station_Sleep : public StationFixture, public ::testing::WithParamInterface<DialogCase> {
public:
    // Each opener returns a visible dialog; the ones made here are kept in made, while the
    // stable-weight wait belongs to the test form.
    QDialog* message() { return shown(std::make_unique<ui::Form_Alert>(session, colours)); }
    QDialog* question() { return shown(std::make_unique<ui::Form_AlertYesNo>(session, colours, *clock)); }
    QDialog* reweighChoice() { return shown(std::make_unique<Form_WeightRedo>(session, colours)); }
    QDialog* verification()
    {
        return shown(std::make_unique<Form_StdCheck>(station->services(), *test().oScale(), station->verificationRecord(),
                                                     nullptr));
    }
    QDialog* stableWeightWait()
    {
        // Opens a KF sample outside the batch and touches Save, so the dialog is the wait for a
        // stable weight.
        chooseGroup("KF");
        onBatchForm = {weighOutsideTheBatch};
        rack().lbl_Sample_Click(firstPosition("READY"));
        test().img_save_Click();
        return test().stableResult();
    }

protected:
    void TearDown() override
    {
        // Dialogs made here are destroyed before the fixture resets the station.
        made.reset();
        StationFixture::TearDown();
    }

    QDialog* shown(std::unique_ptr<QDialog> form)
    {
        form->show();
        made = std::move(form);
        return made.get();
    }

    // The sleep timer ticks after the operator has left the station alone this long.
    void tickAfter(int seconds)
    {
        // The manual clock is advanced and the login form's timer is then run by hand.
        clock->advanceMs(qint64(seconds) * 1000);
        login().Timer1_Timer();
    }

    std::unique_ptr<QDialog> made;
};

TEST_P(Station_Sleep, NeverComesWhileADialogIsOpenAndCountsFromWhenItIsGone)
{
    start();
    loginVerified();
    QDialog* dialog = (this->*GetParam().open)();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    // Well past SleepAfterSeconds with the dialog open, the station must stay awake and the dialog
    // must stay shown.
    tickAfter(Form_Login::SleepAfterSeconds + 100);
    EXPECT_NE(session.AppState, "HIBERNATE");
    EXPECT_TRUE(dialog->isVisible());

    dialog->reject();
    // After reject, SleepAfterSeconds - 1 keeps ACTIVE and one more second brings HIBERNATE, so
    // idle time counts from the close; counted from login, the first tick would already have
    // slept.
    tickAfter(Form_Login::SleepAfterSeconds - 1);
    EXPECT_EQ(session.AppState, "ACTIVE");
    tickAfter(1);
    EXPECT_EQ(session.AppState, "HIBERNATE");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, Station_Sleep,
                         ::testing::Values(DialogCase{"Message", &Station_Sleep::message},
                                           DialogCase{"Question", &Station_Sleep::question},
                                           DialogCase{"ReweighChoice", &Station_Sleep::reweighChoice},
                                           DialogCase{"Verification", &Station_Sleep::verification},
                                           DialogCase{"StableWeightWait", &Station_Sleep::stableWeightWait}),
                         [](const auto& info) { return std::string(info.param.name); });

using Station_Activity = StationFixture;

TEST_F(Station_Activity, TouchesAndKeysInsideADialogCount)
{
    start();
    loginVerified();
    Form_WeightRedo choice(session, colours);
    choice.show();
    const QDateTime idle = clock->now();
    // 200 seconds pass idle, so a refreshed LastActivity can be told from the old one.
    clock->advanceMs(200 * 1000);

    QTest::mousePress(&choice, Qt::LeftButton);
    EXPECT_EQ(session.LastActivity, clock->now());
    // Reset to the idle time so that the key press is checked on its own.
    session.LastActivity = idle;
    QTest::keyClick(&choice, Qt::Key_Space);
    EXPECT_EQ(session.LastActivity, clock->now());
}


class Station_WeightDisplay : public StationFixture {};

// The live weight says its unit and whether it is stable; a balance gone quiet no longer shows its
// last weight as if live, until lines arrive again.
TEST_F(Station_WeightDisplay, SaysUnitAndStabilityAndNoReadingWhileQuiet)
{
    start();
    loginVerified();
    // The second field of each line sets the state: D is moving, S is stable.
    const std::pair<const char*, const char*> lines[] = {{"S D      1.2000 g", "g NOT STABLE"},
                                                         {"S S      1.2345 g", "g STABLE"}};
    for (const auto& [line, state] : lines) {
        reading(QString::fromLatin1(line));
        EXPECT_EQ(test().lbl_WeightState->text(), QString::fromLatin1(state));
    }
    // Six seconds with no line and a tick of the reading timer blank the weight and show NO
    // READING.
    clock->advanceMs(6000);
    test().tmr_Reading_Timer();
    EXPECT_EQ(test().lbl_Weight->text(), "");
    EXPECT_EQ(test().lbl_WeightState->text(), "NO READING");
    // The next line brings back the live weight at once.
    reading("S S      1.2345 g");
    EXPECT_EQ(test().lbl_Weight->text(), "      1.2345");
    EXPECT_EQ(test().lbl_WeightState->text(), "g STABLE");
}

// The wait for a stable weight names the sample it is for: it may cover the sample's cell.
TEST_F(Station_WeightDisplay, TheWaitNamesTheSampleItIsFor)
{
    const int index = openKfSample();
    ASSERT_GE(index, 0);
    test().img_save_Click();
    ASSERT_NE(test().stableResult(), nullptr);
    EXPECT_EQ(test().stableResult()->findChild<QLabel*>("lbl_Item")->text(),
              QString("Sample %1 in position %2\nNo weight is stored for it yet.").arg(workOrder(index)).arg(index + 1));
    test().stableResult()->cmd_Cancel_Click();
}

// While today's verification is missing the weighing form says so in words.
TEST_F(Station_WeightDisplay, SaysWhileTodaysVerificationIsMissing)
{
    start();
    // Logs in with no verification saved; the question the login raises is answered 7, so no check
    // is made.
    dialogs.keyInputAnswers.append({true, false, QStringLiteral("ann-scale-1")});
    dialogs.yesNoAnswers = {7}; // not now
    station->login().cmd_Login_Click();
    ASSERT_FALSE(session.StdCheck_Today);
    EXPECT_TRUE(test().lbl_Verification->isVisibleTo(&test()));
    EXPECT_EQ(test().lbl_Verification->text(),
              "Today's balance verification is missing: no sample can be weighed. Touch Refresh to verify.");

    station->verificationRecord().Save_Check(QStringLiteral("BAL01"), QStringLiteral("PASS"), QStringLiteral("test"));
    // Refresh picks up the verification just saved and hides the notice.
    test().img_refresh_Click();
    EXPECT_FALSE(test().lbl_Verification->isVisibleTo(&test()));
}

} // namespace
} // namespace ws::station::test
