/*
 * Tests the dialog that asks what to do about a sample whose weight is already stored. It must
 * show its picture and the given message. Choose must return APPEND, REWEIGH or an empty string,
 * depending on which label is clicked or which Alt shortcut is pressed. Plain, Ctrl and Alt+Shift
 * presses of the same letters must leave it open. Another test checks that a reused form keeps its
 * answer after exec but clears it at the next showing. A final test checks that ScriptedDialogs
 * answers from its queue, then with an empty string, counting every question.
 */
#include "station/Form_WeightRedo.h"

#include "core/Session.h"
#include "platform/ManualClock.h"
#include "support/OpenDialog.h"
#include "support/ScriptedDialogs.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QTest>

using namespace ws;
using ws::station::Form_WeightRedo;

namespace {

using WeightRedo = QtDialogsFixture;

// Each case names itself, acts on the open dialog, and gives the action Choose must then return;
// an empty action means no choice was made.
struct ChoiceCase {
    const char* name;
    std::function<void(QDialog*)> act;
    const char* sAction;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

class Choices : public WeightRedo, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choices, GiveTheirAction)
{
    whenOpen([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "Form_WeightRedo");
        EXPECT_FALSE(control<QLabel>(dialog, "img_redoWeight")->pixmap().isNull());
        // The choice names the sample it is about and its stored weight.
        EXPECT_EQ(control<QLabel>(dialog, "lbl_Sample")->text(), "Sample 00101005 in position 6 has the weight 1.023 g stored.");
        // The case's action runs while the dialog is still open, so it decides what Choose returns
        // below.
        GetParam().act(dialog);
    });
    EXPECT_EQ(Form_WeightRedo::Choose(session, colours, "Sample 00101005 in position 6 has the weight 1.023 g stored."),
              QString::fromLatin1(GetParam().sAction));
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Choices,
    ::testing::Values(
        ChoiceCase{"Append", [](QDialog* d) { click(d, "lbl_Append"); }, "APPEND"},
        ChoiceCase{"ReWeigh", [](QDialog* d) { click(d, "lbl_ReWeigh"); }, "REWEIGH"},
        ChoiceCase{"Cancel", [](QDialog* d) { click(d, "lbl_Cancel"); }, ""},
        ChoiceCase{"Exit", [](QDialog* d) { click(d, "lbl_Exit"); }, ""},
        ChoiceCase{"AltY", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Y, Qt::AltModifier); }, "APPEND"},
        ChoiceCase{"AltN", [](QDialog* d) { QTest::keyClick(d, Qt::Key_N, Qt::AltModifier); }, "REWEIGH"},
        ChoiceCase{"AltO", [](QDialog* d) { QTest::keyClick(d, Qt::Key_O, Qt::AltModifier); }, ""},
        ChoiceCase{"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, ""},
        ChoiceCase{"KeysWithoutAltAreIgnored",
                   [](QDialog* d) {
                       // Y, N, Ctrl+Y and Alt+Shift+N must all be ignored; the dialog has to stay
                       // visible so that the label click after them decides the result.
                       QTest::keyClick(d, Qt::Key_Y);
                       QTest::keyClick(d, Qt::Key_N);
                       QTest::keyClick(d, Qt::Key_Y, Qt::ControlModifier);
                       QTest::keyClick(d, Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier);
                       EXPECT_TRUE(d->isVisible());
                       click(d, "lbl_ReWeigh");
                   },
                   "REWEIGH"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeightRedo, TheAnswerStaysUntilTheNextLoad)
{
    Form_WeightRedo form(session, colours);
    // The answer from this showing stays readable on the form after exec returns.
    whenOpen([](QDialog* d) { click(d, "lbl_Append"); });
    form.exec();
    EXPECT_EQ(form.sAction, "APPEND");

    whenOpen([&](QDialog* d) {
        // At the second showing the earlier APPEND is already gone, before any control is touched.
        EXPECT_EQ(form.sAction, "");
        click(d, "lbl_Exit");
    });
    form.exec();
    EXPECT_EQ(form.sAction, "");
}

TEST(ScriptedWeightRedo, AnswersFromItsQueueThenNothingAndCountsTheQuestions)
{
    support::ScriptedDialogs scripted;
    // Answers are handed out in queue order; once the queue is empty each further question gets an
    // empty string, and every call is counted, giving three.
    scripted.weightRedoAnswers = {"REWEIGH", "APPEND"};
    EXPECT_EQ(scripted.weightRedo(QString()), "REWEIGH");
    EXPECT_EQ(scripted.weightRedo(QString()), "APPEND");
    EXPECT_EQ(scripted.weightRedo(QString()), "");
    EXPECT_EQ(scripted.weightRedoAsked, 3);
}

} // namespace
