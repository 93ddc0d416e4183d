/*
 * Tests how ScriptControlFinder resolves a name or a caption to one visible widget across the
 * visible top-level forms. A name may be qualified as FORM.CONTROL or left bare. A bare name on
 * several forms, or two like-named controls on one form, gives an error that says what to write
 * instead of a guess, and hidden controls and forms are not counted. Controls of a dialog owned by
 * a form belong to the dialog. Captions are matched against what a label or button shows, and
 * caption() reports the text a control displays.
 */
#include "ScriptForms.h"

#include "script/ScriptControlFinder.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using ws::script::ScriptControlFinder;

namespace {

// Both forms carry an img_save label captioned Save in the same place, so a bare lookup of that
// name or caption is ambiguous; cmd_Exit exists only on Form_Test.
class ScriptControlFinderTest : public ::testing::Test {
protected:
    ScriptControlFinderTest()
    {
        rackSave = rack.add<QLabel>("img_save", "Save", QRect(10, 10, 80, 40));
        testSave = test.add<QLabel>("img_save", "Save", QRect(10, 10, 80, 40));
        exit = test.add<QPushButton>("cmd_Exit", "Exit", QRect(10, 60, 80, 40));
        // Both forms are shown because the finder ignores hidden forms.
        rack.show();
        test.show();
    }

    ScriptForm rack {"Form_Rack"};
    ScriptForm test {"Form_Test"};
    QLabel* rackSave;
    QLabel* testSave;
    QPushButton* exit;
};

TEST_F(ScriptControlFinderTest, QualifiedNameChoosesTheForm)
{
    EXPECT_EQ(ScriptControlFinder::byName("Form_Rack.img_save").control, rackSave);
    EXPECT_EQ(ScriptControlFinder::byName("Form_Test.img_save").control, testSave);
    EXPECT_EQ(ScriptControlFinder::byName("Form_Test.cmd_Exit").control, exit);
}

TEST_F(ScriptControlFinderTest, UnqualifiedNameOnOneFormIsFound)
{
    const ScriptControlFinder::Result found = ScriptControlFinder::byName("cmd_Exit");
    EXPECT_EQ(found.control, exit);
    // matches counts the candidates found, here 1, and error stays empty on success.
    EXPECT_EQ(found.matches, 1);
    EXPECT_TRUE(found.error.isEmpty());
}

TEST_F(ScriptControlFinderTest, UnqualifiedNameOnTwoFormsNamesBoth)
{
    // With two candidates nothing is returned; the error lists both forms and suggests qualifying
    // with the first.
    const ScriptControlFinder::Result found = ScriptControlFinder::byName("img_save");
    EXPECT_EQ(found.control, nullptr);
    EXPECT_EQ(found.matches, 2);
    EXPECT_EQ(found.error.toStdString(),
              "img_save is on more than one visible form (Form_Rack, Form_Test); name the form, e.g. "
              "Form_Rack.img_save");
}

TEST_F(ScriptControlFinderTest, TwoControlsOfOneNameOnOneForm)
{
    // A child added after its form is shown stays hidden until shown itself, so show() is needed
    // for it to be counted.
    test.add<QLabel>("cmd_Exit", "Exit too", QRect(10, 110, 80, 40))->show();
    EXPECT_EQ(ScriptControlFinder::byName("Form_Test.cmd_Exit").error.toStdString(),
              "Form_Test has 2 visible controls named cmd_Exit");
}

TEST_F(ScriptControlFinderTest, HiddenControlsAndFormsAreIgnored)
{
    // Hiding one img_save leaves a single visible match, so the bare name resolves. Hiding all of
    // Form_Rack then removes its label, and the qualified name fails at the form itself.
    testSave->hide();
    EXPECT_EQ(ScriptControlFinder::byName("img_save").control, rackSave);
    testSave->show();
    rack.hide();
    EXPECT_EQ(ScriptControlFinder::byName("img_save").control, testSave);
    EXPECT_EQ(ScriptControlFinder::byName("Form_Rack.img_save").error.toStdString(), "no visible form named Form_Rack");
}

TEST_F(ScriptControlFinderTest, UnknownControlsAreNamed)
{
    EXPECT_EQ(ScriptControlFinder::byName("lbl_Yes").error.toStdString(), "no visible control named lbl_Yes");
    EXPECT_EQ(ScriptControlFinder::byName("Form_Rack.cmd_Exit").error.toStdString(),
              "no visible control named cmd_Exit on Form_Rack");
    EXPECT_EQ(ScriptControlFinder::byName("Form_Search.cmd_Exit").error.toStdString(),
              "no visible form named Form_Search");
    // An unknown name reports zero matches.
    EXPECT_EQ(ScriptControlFinder::byName("lbl_Yes").matches, 0);
}

TEST_F(ScriptControlFinderTest, FormItselfCanBeNamed)
{
    // A bare form name resolves to the form itself, and a form's qualified name is just its own
    // name.
    EXPECT_EQ(ScriptControlFinder::byName("Form_Rack").control, &rack);
    EXPECT_EQ(ScriptControlFinder::qualifiedName(&rack).toStdString(), "Form_Rack");
}

TEST_F(ScriptControlFinderTest, ControlsOfAnOwnedDialogBelongToTheDialog)
{
    // The dialog is a child of Form_Test, yet its controls are qualified by the dialog's name, so
    // Form_Test.lbl_Yes finds nothing.
    QDialog dialog(&test);
    dialog.setObjectName("Form_AlertYesNo");
    auto* yes = new QLabel("Yes", &dialog);
    yes->setObjectName("lbl_Yes");
    dialog.show();

    EXPECT_EQ(ScriptControlFinder::byName("lbl_Yes").control, yes);
    EXPECT_EQ(ScriptControlFinder::byName("Form_AlertYesNo.lbl_Yes").control, yes);
    EXPECT_EQ(ScriptControlFinder::byName("Form_Test.lbl_Yes").control, nullptr);
    EXPECT_EQ(ScriptControlFinder::qualifiedName(yes).toStdString(), "Form_AlertYesNo.lbl_Yes");
}

TEST_F(ScriptControlFinderTest, CaptionFindsTheOneLabelOrButton)
{
    EXPECT_EQ(ScriptControlFinder::byCaption("Exit").control, exit);
    EXPECT_EQ(ScriptControlFinder::byCaption("Cancel").error.toStdString(), "no visible control shows \"Cancel\"");
    // A caption error lists every match by its qualified name.
    EXPECT_EQ(ScriptControlFinder::byCaption("Save").error.toStdString(),
              "2 visible controls show \"Save\": Form_Rack.img_save, Form_Test.img_save");
}

TEST_F(ScriptControlFinderTest, CaptionIgnoresInputBoxesAndHiddenControls)
{
    // The line edit also shows Exit but is an input box, and the label is hidden, so cmd_Exit
    // stays the only match.
    test.add<QLineEdit>("txt_Input", "Exit", QRect(10, 110, 80, 40))->show();
    auto* hidden = test.add<QLabel>("lbl_Exit", "Exit", QRect(10, 160, 80, 40));
    hidden->hide();
    EXPECT_EQ(ScriptControlFinder::byCaption("Exit").control, exit);
}

TEST_F(ScriptControlFinderTest, CaptionsAreWhatTheControlShows)
{
    // caption turns CR LF into LF, reads line-edit and plain-text contents, gives a combo box's
    // current item, and gives nullopt for a widget that shows no text.
    auto* twoLines = test.add<QLabel>("lbl_Msg", "first\r\nsecond");
    auto* box = test.add<QLineEdit>("txt_Input", "typed");
    auto* notes = test.add<QPlainTextEdit>("txt_Notes");
    notes->setPlainText("a\nb");
    auto* choice = test.add<QComboBox>("cbo_Unit");
    choice->addItems({"g", "kg"});
    choice->setCurrentIndex(1);
    auto* picture = test.add<QWidget>("img_Logo");

    EXPECT_EQ(ScriptControlFinder::caption(twoLines), "first\nsecond");
    EXPECT_EQ(ScriptControlFinder::caption(exit), "Exit");
    EXPECT_EQ(ScriptControlFinder::caption(box), "typed");
    EXPECT_EQ(ScriptControlFinder::caption(notes), "a\nb");
    EXPECT_EQ(ScriptControlFinder::caption(choice), "kg");
    EXPECT_EQ(ScriptControlFinder::caption(picture), std::nullopt);
}

TEST(ScriptControlFinder, QuotedTextShowsLineBreaks)
{
    // quoted wraps the text in double quotes and writes each line break as backslash n, so a
    // message stays on one line.
    EXPECT_EQ(ScriptControlFinder::quoted("Invalid login\nplease try again.").toStdString(),
              "\"Invalid login\\nplease try again.\"");
}

} // namespace
