/*
 * Tests the instrument chooser dialog. Each of its three buttons is found by its indexed object
 * name and must show its caption in Verdana and be at least 10 mm each way. When clicked, it must
 * make Choose return its tag, except Cancel, whose EXIT tag yields an empty answer. The dialog
 * actions run in the callback given to whenOpen, and Choose's result is compared afterwards.
 * Further tests check that showing the form again clears the previous choice and that Escape also
 * gives no choice.
 */
#include "station/Form_TBN_Instrument.h"

#include "core/Session.h"
#include "platform/ManualClock.h"
#include "support/OpenDialog.h"
#include "support/QtPrinters.h"
#include "ui/Palette.h"
#include "ui/ScreenMode.h"

#include <QLabel>
#include <QTest>

using namespace ws;
using ws::station::Form_TBN_Instrument;
using ws::ui::ScreenMode;

namespace {

using TbnInstrument = QtDialogsFixture;

// One row of the parameter table: the index used in the object name, the text shown, the tag
// carried, and what Choose must return; tag and answer differ only for Cancel.
struct ButtonCase {
    int index;
    const char* caption;
    const char* tag;
    const char* answer;
};

// Lets a failing case be reported by its caption instead of as raw struct bytes.
void PrintTo(const ButtonCase& c, std::ostream* os)
{
    *os << c.caption;
}

class Buttons : public TbnInstrument, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, ShowTheirCaptionAndGiveTheirTag)
{
    const ButtonCase& c = GetParam();
    whenOpen([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), "Form_TBN_Instrument");
        auto* button = control<QLabel>(dialog, QStringLiteral("cmd_Instrument(%1)").arg(c.index));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_EQ(button->property("tag").toString(), c.tag);
        EXPECT_EQ(button->font().family(), "Verdana");
        // A finger-sized target.
        const double mm = ScreenMode::pixelsPerMm(button);
        EXPECT_GE(button->width(), 10 * mm);
        EXPECT_GE(button->height(), 10 * mm);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    EXPECT_EQ(Form_TBN_Instrument::Choose(session, colours), c.answer);
}

// Test names come from the captions, so the cases appear as Metler, Metrohm and Cancel.
INSTANTIATE_TEST_SUITE_P(Chooser, Buttons,
                         ::testing::Values(ButtonCase{0, "Metler", "TI002", "TI002"},
                                           ButtonCase{1, "Metrohm", "TI003", "TI003"},
                                           ButtonCase{2, "Cancel", "EXIT", ""}),
                         [](const auto& info) { return std::string(info.param.caption); });

TEST_F(TbnInstrument, EachShowingStartsWithoutAChoice)
{
    Form_TBN_Instrument form(session, colours);
    form.show();
    // Clicking index 1 stores TI003 and hides the form, as the next two checks require.
    form.cmd_Instrument_Click(1);
    EXPECT_EQ(form.sInstrument, "TI003");
    EXPECT_FALSE(form.isVisible());
    // Showing the form again must clear the stored choice, so a reused form never returns the last
    // answer.
    form.show();
    EXPECT_EQ(form.sInstrument, "");
    // Cancel, index 2, leaves the choice empty rather than storing its EXIT tag.
    form.cmd_Instrument_Click(2);
    EXPECT_EQ(form.sInstrument, "");
}

TEST_F(TbnInstrument, LeavingWithEscapeIsNoChoice)
{
    whenOpen([](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(Form_TBN_Instrument::Choose(session, colours), "");
}

} // namespace
