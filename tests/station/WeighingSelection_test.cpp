/*
 * Checks that a chosen sample cannot take a weight meant for another group or rack. A group change
 * and a rack given back both drop the sample, and a sample touched after midnight without
 * verification opens nothing. Test group codes padded with blanks still match. Station_Selection
 * opens a KF sample and checks for an empty selection the same way in each test.
 */
#include "StationFixture.h"
#include "support/JournalFile.h"

#include "core/Session.h"
#include "station/Form_StableResult.h"

namespace ws::station::test {
namespace {

const QString VerifyQuestion = QStringLiteral("Weight verification is required before you can perform any task.\r\n\r\n"
                                      "Do you want to verify now?");
// Alert for a save whose sample no longer belongs to the held rack or the current group; it is
// also the journal message.
const QString NotThisRack = QStringLiteral(
    "The weight was not saved: the sample chosen belongs to a rack this station no longer holds or to another "
    "test group.\r\n\r\nChoose the sample again on the rack shown.");

// A station with a KF sample chosen (weighed outside any batch), ready for tare and save.
class Station_Selection : public StationFixture {
protected:
    // Opens a READY KF sample and checks that it is current with Save tagged ON.
    void chooseKfSample()
    {
        index = openKfSample();
        ASSERT_GE(index, 0);
        order = workOrder(index);
        ASSERT_EQ(session.Curr_PosIndex, index);
        ASSERT_EQ(test().img_save->property("tag").toString(), "ON");
    }

    // Nothing is current: no position, sample id or type, and both tare and save are OFF.
    void expectNothingSelected()
    {
        EXPECT_EQ(session.Curr_PosIndex, -1);
        EXPECT_TRUE(session.Sel_SampleId.isEmpty());
        EXPECT_TRUE(session.Curr_SampleType.isEmpty());
        EXPECT_EQ(test().img_tare->property("tag").toString(), "OFF");
        EXPECT_EQ(test().img_save->property("tag").toString(), "OFF");
    }

    int index = -1;
    QString order;
};

// One group change case, named for the test, with the answer to the save question.
struct GroupChange {
    const char* name;
    int saveAnswer; // to "save edited results?" when the new group looks for a rack
};

void PrintTo(const GroupChange& c, std::ostream* out)
{
    *out << c.name;
}

class Station_GroupChange : public Station_Selection, public ::testing::WithParamInterface<GroupChange> {};

TEST_P(Station_GroupChange, DropsTheSampleChosenSoItsWeightCannotGoToTheNewGroup)
{
    chooseKfSample();
    // Whichever answer the save question gets, the sample is dropped: Save opens no wait and a
    // stable reading stores nothing under either group.
    dialogs.yesNoAnswers = {GetParam().saveAnswer};
    chooseGroup("TAN Man");
    EXPECT_EQ(session.Curr_TestGroup, "TAN Man");
    expectNothingSelected();

    test().img_save_Click();
    EXPECT_EQ(test().stableResult(), nullptr);
    reading(QStringLiteral("S S      1.5000 g"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(storedWeight(order, "KF").toString().trimmed().isEmpty());
    EXPECT_TRUE(storedWeight(order, "TAN Man").toString().trimmed().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(, Station_GroupChange,
                         ::testing::Values(GroupChange{"SaveQuestionClosed", 2}, GroupChange{"SearchLeftEmpty", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Station_Selection, AWeightIsRefusedForARackGivenBackWhileTheSampleWasChosen)
{
    chooseKfSample();
    // NEXT gives the rack back; closing the save question stays on it with the sample chosen.
    dialogs.yesNoAnswers = {2};
    rack().bttn_Nav_Click(1);
    // isRackLoggedOut(false) is false once the rack is given back.
    ASSERT_FALSE(station->rack().isRackLoggedOut(false));
    test().img_save_Click();
    // Save is refused with NotThisRack, journaled as refused, and the selection is dropped; a
    // later reading stores nothing.
    EXPECT_EQ(test().stableResult(), nullptr);
    EXPECT_EQ(dialogs.alerts.last(), NotThisRack);
    const QList<QJsonObject> weighings = support::journalRecords(home.filePath("journal"), "weighing");
    ASSERT_EQ(weighings.size(), 1);
    EXPECT_EQ(weighings[0].value("outcome").toString(), "refused");
    EXPECT_EQ(weighings[0].value("message").toString(), NotThisRack);
    expectNothingSelected();
    reading(QStringLiteral("S S      1.5000 g"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(storedWeight(order, "KF").toString().trimmed().isEmpty());
    EXPECT_TRUE(test().isEnabled());
}

TEST_F(Station_Selection, ASampleTouchAfterMidnightWithoutVerificationOpensNothing)
{
    start();
    loginVerified();
    chooseGroup("KF");
    const int ready = firstPosition("READY");
    ASSERT_GE(ready, 0);
    // A day later, a few seconds past midnight, the verification question is declined.
    clock->setNow(QDateTime(clock->now().date().addDays(1), QTime(0, 0, 14)));
    dialogs.yesNoAnswers = {7};
    rack().lbl_Sample_Click(ready);
    EXPECT_EQ(dialogs.questions.last(), VerifyQuestion);
    EXPECT_TRUE(batchFormsShown.isEmpty());
    // No batch form shows, StdCheck_Today is false and Save opens no wait.
    EXPECT_FALSE(session.StdCheck_Today);
    expectNothingSelected();
    test().img_save_Click();
    EXPECT_EQ(test().stableResult(), nullptr);
}

TEST_F(Station_Selection, BlankPaddedTestGroupCodesAreTakenTrimmed)
{
    // Some servers hand the codes out at the column's full width.
    for (const char* table : {"lab_test_groups", "lab_tracking"})
        stored(QStringLiteral("UPDATE %1 SET TEST_GROUP = 'KF      ' WHERE TEST_GROUP = 'KF'").arg(table));
    // Confirms the padded codes are in place before the station starts.
    ASSERT_GT(stored("SELECT COUNT(*) FROM lab_tracking WHERE TEST_GROUP = 'KF      '").toInt(), 0);
    start();
    loginVerified();
    chooseGroup("KF");
    // The group is taken as "KF" for the session, the standard image and the header.
    EXPECT_EQ(session.Curr_TestGroup, "KF");
    EXPECT_TRUE(test().img_std[0]->isVisibleTo(&test()));
    EXPECT_EQ(station->header().findChild<QLabel*>("lbl_Station")->text(), "SCALE STATION [ KF ]");
}

} // namespace
} // namespace ws::station::test
