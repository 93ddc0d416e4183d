/*
 * Drives the on-screen keyboard dialog, both through the dialogs service's keyInput and by
 * building Form_KeyInput directly. Steps either click a key label, named lbl_Key(n) where n is the
 * key's KeyPadLayout index, or type a physical key into txt_Input. whenOpen queues the steps to
 * run once the modal dialog is up, so it must be called before the blocking keyInput call. Direct
 * tests build the form with a Session and a Palette filled by Init_Colours. They call show() to
 * run its loading and close it with done(Rejected).
 */
#include "ui/Form_KeyInput.h"

#include "support/OpenDialog.h"
#include "platform/ManualClock.h"
#include "ui/KeyPadLayout.h"
#include "ui/QtDialogs.h"
#include "ui/ScreenMode.h"
#include "core/Session.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ws::core;
using namespace ws::ui;

namespace {

// An unknown word gives index -1, which fails the expectation; the lookup for lbl_Key(-1) is then
// reported by control as missing, and it returns null.
QWidget* key(QDialog* dialog, const QString& word)
{
    const int index = KeyPadLayout::indexOf(word);
    EXPECT_GE(index, 0) << word.toStdString();
    return control(dialog, QStringLiteral("lbl_Key(%1)").arg(index));
}

// A step is a key word of the keypad, or a key of the physical keyboard typed in the text box.
void play(QDialog* dialog, const QStringList& steps)
{
    // Physical keys are written in angle brackets so they stay apart from keypad words such as "("
    // or ",".
    static const QHash<QString, Qt::Key> physical = {{"<Home>", Qt::Key_Home},
                                                     {"<Left>", Qt::Key_Left},
                                                     {"<Return>", Qt::Key_Return},
                                                     {"<Enter>", Qt::Key_Enter},
                                                     {"<Escape>", Qt::Key_Escape}};
    auto* box = control<QLineEdit>(dialog, QStringLiteral("txt_Input"));
    for (const QString& step : steps) {
        // keyClick sends both press and release, which the release-driven Enter cases need.
        if (physical.contains(step))
            QTest::keyClick(box, physical.value(step));
        else
            QTest::mouseClick(key(dialog, step), Qt::LeftButton);
    }
}

// The last three fields are the expected bOK, bCancel and sInput of the KeyInputResult.
struct TypingCase {
    const char* name;
    QStringList steps;
    bool bOK;
    bool bCancel;
    const char* sInput;
};

// gtest prints a failing case by its name through this overload instead of dumping its bytes.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

using KeyInputDialogs = QtDialogsFixture;

class KeyInputTyping : public KeyInputDialogs, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(KeyInputTyping, GivesTheTextBack)
{
    // The steps run from inside keyInput's event loop, after the dialog has opened.
    whenOpen([&](QDialog* dialog) { play(dialog, GetParam().steps); });
    const KeyInputResult result = dialogs.keyInput(QStringLiteral("Enter Password"), false);
    EXPECT_EQ(result.bOK, GetParam().bOK);
    EXPECT_EQ(result.bCancel, GetParam().bCancel);
    EXPECT_EQ(result.sInput, QString::fromLatin1(GetParam().sInput));
}

// Caps starts off, so "Q" types "q". Cancel gives back an empty text even after typing, so
// "S","E","C" then CMD_CANCEL yields "".
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyInputTyping,
    ::testing::Values(
        TypingCase{"LettersLowerWhenCapsOff", {"Q", "1", "+", "CMD_ENTER"}, true, false, "q1+"},
        TypingCase{"CapsTogglesCase", {"Q", "CMD_CAPS", "Q", "2", "CMD_CAPS", "Q", "CMD_ENTER"}, true, false, "qQ2q"},
        TypingCase{"SignsAsTheyAre",
                   {"`", "-", ":", "'", ",", ".", "?", "(", ")", "@", "CMD_ENTER"}, true, false, "`-:',.?()@"},
        TypingCase{"SpaceInsertsABlank", {"A", "CMD_SPACE", "B", "CMD_ENTER"}, true, false, "a b"},
        TypingCase{"AltDoesNothing", {"A", "CMD_ALT", "CMD_ENTER"}, true, false, "a"},
        TypingCase{"InsertAtTheCaret", {"A", "B", "<Left>", "C", "CMD_ENTER"}, true, false, "acb"},
        TypingCase{"DeleteRemovesTheCharacterAfterTheCaret",
                   {"A", "B", "C", "<Home>", "CMD_DELETE", "CMD_ENTER"}, true, false, "bc"},
        // The keyboard has no backspace: Del at the end takes the last character, so a typing error
        // in a password is mended without starting again.
        TypingCase{"DeleteAtTheEndTakesTheLastCharacter", {"A", "B", "CMD_DELETE", "CMD_ENTER"}, true, false, "a"},
        TypingCase{"DeleteOnAnEmptyTextLeavesItEmpty", {"CMD_DELETE", "CMD_ENTER"}, true, false, ""},
        TypingCase{"EnterReleasedInTheTextBox", {"X", "Y", "<Return>"}, true, false, "xy"},
        TypingCase{"KeypadEnterReleasedInTheTextBox", {"Z", "<Enter>"}, true, false, "z"},
        TypingCase{"EmptyConfirmed", {"CMD_ENTER"}, true, false, ""},
        TypingCase{"CancelAfterTyping", {"S", "E", "C", "CMD_CANCEL"}, false, true, ""},
        TypingCase{"EscapeCancels", {"S", "<Escape>"}, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The dialog is run twice: masked shows "*" for the typed "k", unmasked shows "k", and sInput is
// "k" both times.
TEST_F(KeyInputDialogs, ShowsThePromptAndMasksOnlyWhenAsked)
{
    for (const bool masked : {true, false}) {
        whenOpen([&](QDialog* dialog) {
            EXPECT_EQ(control<QLabel>(dialog, QStringLiteral("lbl_Desc"))->text(), QStringLiteral("Batch name"));
            auto* box = control<QLineEdit>(dialog, QStringLiteral("txt_Input"));
            QTest::mouseClick(key(dialog, QStringLiteral("K")), Qt::LeftButton);
            EXPECT_EQ(box->displayText(), masked ? QStringLiteral("*") : QStringLiteral("k"));
            QTest::mouseClick(key(dialog, QStringLiteral("CMD_ENTER")), Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.keyInput(QStringLiteral("Batch name"), masked).sInput, QStringLiteral("k"));
    }
}

class KeyInputForm : public ::testing::Test {
protected:
    // Init_Colours runs before any test body, so each form gets filled colours.
    KeyInputForm() { Init_Colours(colours); }

    Session session;
    Palette colours;
};

TEST_F(KeyInputForm, CapsStateStartsOffAndToggles)
{
    Form_KeyInput form(session, colours);
    form.show();
    auto* caps = form.findChild<QLabel*>(QStringLiteral("lbl_CAPS"));
    ASSERT_NE(caps, nullptr);
    // The first caption reads "CAPS off" and later off states read "CAPS Off"; the tag stays
    // OFF/ON throughout.
    const std::pair<const char*, const char*> states[] = {
        {"CAPS off", "OFF"}, {"CAPS On", "ON"}, {"CAPS Off", "OFF"}, {"CAPS On", "ON"}};
    for (const auto& [caption, state] : states) {
        EXPECT_EQ(caps->text(), QString::fromLatin1(caption));
        EXPECT_EQ(caps->property("tag").toString(), QString::fromLatin1(state));
        // lbl_CAPS lies on the capitals key and lets the touch through to it.
        QTest::mouseClick(key(&form, QStringLiteral("CMD_CAPS")), Qt::LeftButton);
    }
    // Closes the shown form before it goes out of scope.
    form.done(QDialog::Rejected);
}

TEST_F(KeyInputForm, PasswordIsShownAsStars)
{
    Form_KeyInput form(session, colours);
    form.setPasswordChar(QStringLiteral("*"));
    form.show();
    for (const char* word : {"P", "W", "9"})
        QTest::mouseClick(key(&form, QString::fromLatin1(word)), Qt::LeftButton);
    // text() holds the real letters, lower case with caps off, while displayText() shows one star
    // for each.
    EXPECT_EQ(form.txt_Input->text(), QStringLiteral("pw9"));
    EXPECT_EQ(form.txt_Input->displayText(), QStringLiteral("***"));
    form.done(QDialog::Rejected);
}

TEST_F(KeyInputForm, LoadClearsTheAnswerFlagsAndSetsTheFonts)
{
    Form_KeyInput form(session, colours);
    // Both flags are set before show(), so clearing them proves they are reset when the form
    // loads, not only when it is built.
    form.bOK = true;
    form.bCancel = true;
    form.show();
    EXPECT_FALSE(form.bOK);
    EXPECT_FALSE(form.bCancel);
    EXPECT_EQ(form.lbl_Desc->font().family(), QStringLiteral("Arial Narrow"));
    EXPECT_EQ(form.lbl_Desc->font().pointSize(), 26);
    EXPECT_TRUE(form.lbl_Desc->font().bold());
    EXPECT_EQ(form.txt_Input->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(form.txt_Input->font().bold());
    form.done(QDialog::Rejected);
}

TEST_F(KeyInputForm, KeysLieOnThePictureInTheirPlacesAndAreLargeEnoughToTouch)
{
    Form_KeyInput form(session, colours);
    form.show();
    auto* pad = form.findChild<QLabel*>(QStringLiteral("img_KeyPad"));
    ASSERT_NE(pad, nullptr);
    // Converts the 10 mm touch minimum into this screen's pixels.
    const double pixelsPerMm = ScreenMode::pixelsPerMm(&form);
    // The same scale the form used for the pad picture: its pixel width over the layout's width in
    // units.
    const double scale = double(pad->width()) / KeyPadLayout::size().width();
    for (int i = 0; i < Form_KeyInput::KeyCount; ++i) {
        QWidget* label = form.findChild<QWidget*>(QStringLiteral("lbl_Key(%1)").arg(i));
        ASSERT_NE(label, nullptr) << i;
        EXPECT_EQ(label->parentWidget(), pad);
        EXPECT_EQ(label->property("tag").toString(), KeyPadLayout::keys().at(i).word);
        // Each label's pixels must match KeyPadLayout::keyRect exactly, so labels sit where the
        // pad picture draws its keys.
        EXPECT_EQ(label->geometry(), KeyPadLayout::keyRect(i, scale)) << i;
        EXPECT_GE(label->height(), 10 * pixelsPerMm) << i;
        EXPECT_GE(label->width(), 10 * pixelsPerMm) << i;
    }
    form.done(QDialog::Rejected);
}

} // namespace
