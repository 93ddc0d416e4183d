/*
 * Tests the dialog service's alert, yesNo, keyInput and station forms against the fixture's
 * session and manual clock. While a dialog is open, session.AppState reads IDLE. After an alert it
 * reads ACTIVE, while yesNo restores the earlier state and stamps LastActivity with the clock.
 * yesNo answers 6 for yes, 7 for no and 2 for exit. After leaveScreen no dialog is shown at all:
 * messages go to standard error and every question returns its exit, cancel or empty answer.
 */
#include "ui/QtDialogs.h"

#include "support/OpenDialog.h"
#include "platform/ManualClock.h"
#include "core/Session.h"
#include "ui/Palette.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

using namespace ws::core;
using namespace ws::ui;

namespace {

using DialogTest = QtDialogsFixture;

} // namespace

TEST_F(DialogTest, AlertShowsTheMessageWhileIdleAndOkClosesIt)
{
    // Starting from LOGIN and ending at ACTIVE shows alert does not restore the earlier state.
    session.AppState = QStringLiteral("LOGIN");
    whenOpen([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("Form_Alert"));
        EXPECT_EQ(session.AppState, QStringLiteral("IDLE"));
        auto* message = control<QLabel>(dialog, QStringLiteral("lbl_Message"));
        EXPECT_EQ(message->text(), QStringLiteral("Invalid login provided, please try again."));
        EXPECT_EQ(message->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(message->font().pointSize(), 14);
        EXPECT_TRUE(message->font().bold());
        EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        click(dialog, "lbl_ok");
    });
    dialogs.alert(QStringLiteral("Invalid login provided, please try again."));
    EXPECT_EQ(session.AppState, QStringLiteral("ACTIVE"));
}

TEST_F(DialogTest, AlertClosesOnEnterReleasedWithoutModifierOnly)
{
    whenOpen([&](QDialog* dialog) {
        // Enter released with Ctrl or Shift is ignored. A plain press does nothing either: only
        // the plain release closes the alert.
        QTest::keyRelease(dialog, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyRelease(dialog, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyPress(dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyRelease(dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
    });
    dialogs.alert(QStringLiteral("Balance not ready"));
    EXPECT_EQ(session.AppState, QStringLiteral("ACTIVE"));
}

struct AnswerCase {
    const char* name;
    std::function<void(QDialog*)> act;
    int expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class YesNoAnswers : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(YesNoAnswers, GiveTheirResultAndRestoreTheState)
{
    session.AppState = QStringLiteral("HIBERNATE");
    // Moving the clock on 90 s means a matching LastActivity can only come from yesNo stamping the
    // current time.
    clock.advanceMs(90'000);
    whenOpen([&](QDialog* dialog) {
        EXPECT_EQ(session.AppState, QStringLiteral("IDLE"));
        GetParam().act(dialog);
    });
    EXPECT_EQ(dialogs.yesNo(QStringLiteral("Do you want to create instrument import file?")), GetParam().expected);
    // Unlike alert, yesNo puts back the state it found.
    EXPECT_EQ(session.AppState, QStringLiteral("HIBERNATE"));
    EXPECT_EQ(session.LastActivity, clock.now());
}

// Each answer is reachable by its label, its letter key, or Alt plus the letter. Escape counts as
// exit.
INSTANTIATE_TEST_SUITE_P(
    Controls, YesNoAnswers,
    ::testing::Values(
        AnswerCase{"YesLabel", [](QDialog* d) { click(d, "lbl_Yes"); }, 6},
        AnswerCase{"NoLabel", [](QDialog* d) { click(d, "lbl_No"); }, 7},
        AnswerCase{"ExitLabel", [](QDialog* d) { click(d, "lbl_Exit"); }, 2},
        AnswerCase{"KeyY", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Y); }, 6},
        AnswerCase{"KeyN", [](QDialog* d) { QTest::keyClick(d, Qt::Key_N); }, 7},
        AnswerCase{"KeyO", [](QDialog* d) { QTest::keyClick(d, Qt::Key_O); }, 2},
        AnswerCase{"AltY", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Y, Qt::AltModifier); }, 6},
        AnswerCase{"AltN", [](QDialog* d) { QTest::keyClick(d, Qt::Key_N, Qt::AltModifier); }, 7},
        AnswerCase{"AltO", [](QDialog* d) { QTest::keyClick(d, Qt::Key_O, Qt::AltModifier); }, 2},
        AnswerCase{"Escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, 2},
        AnswerCase{"CtrlYIsIgnored",
                   [](QDialog* d) {
                       // Ctrl+Y and Shift+N must not answer; the dialog stays open until lbl_No is
                       // clicked.
                       QTest::keyClick(d, Qt::Key_Y, Qt::ControlModifier);
                       QTest::keyClick(d, Qt::Key_N, Qt::ShiftModifier);
                       EXPECT_TRUE(d->isVisible());
                       click(d, "lbl_No");
                   },
                   7}),
    [](const auto& info) { return std::string(info.param.name); });

// iAlignment 0, 1 and 2 select left, right and centre. An iFontSize of 0 leaves the message at 14
// points.
struct LookCase {
    int iAlignment;
    int iFontSize;
    Qt::Alignment horizontal;
    int pointSize;
};

class YesNoLooks : public DialogTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(YesNoLooks, MessageTakesAlignmentAndSize)
{
    whenOpen([&](QDialog* dialog) {
        auto* message = control<QLabel>(dialog, QStringLiteral("lbl_Message"));
        EXPECT_EQ(message->text(), QStringLiteral("Re-weigh?"));
        EXPECT_EQ(message->alignment() & Qt::AlignHorizontal_Mask, GetParam().horizontal);
        EXPECT_EQ(message->font().pointSize(), GetParam().pointSize);
        EXPECT_TRUE(message->font().bold());
        EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(255, 255, 255));
        click(dialog, "lbl_Yes");
    });
    dialogs.yesNo(QStringLiteral("Re-weigh?"), GetParam().iAlignment, GetParam().iFontSize);
}

INSTANTIATE_TEST_SUITE_P(Fields, YesNoLooks,
                         ::testing::Values(LookCase{0, 0, Qt::AlignLeft, 14},
                                           LookCase{1, 18, Qt::AlignRight, 18},
                                           LookCase{2, 12, Qt::AlignHCenter, 12}));

// The program ends with nobody at the screen: nothing may wait for an answer.
TEST_F(DialogTest, WithoutAScreenMessagesGoToStandardErrorAndNothingIsAsked)
{
    // A zero-interval timer fires on every pass of the event loop, so any dialog that does open is
    // reported and closed instead of waiting for an answer.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << shown->objectName().toStdString() << " was shown";
            shown->done(QDialog::Rejected);
        }
    });
    guard.start(0);
    QStringList asked;
    // Each station form records that it was called; the empty list at the end shows none of them
    // ran.
    dialogs.setStationForms({
        [&asked](const SearchRequest&) {
            asked.append(QStringLiteral("search"));
            return SearchResult{};
        },
        [&asked](const QString&) {
            asked.append(QStringLiteral("re-weigh"));
            return QStringLiteral("REWEIGH");
        },
        [&asked] {
            asked.append(QStringLiteral("titrator"));
            return QStringLiteral("TI002");
        },
    });
    // Must come before the calls below, so that none of them shows a form.
    dialogs.leaveScreen();
    ::testing::internal::CaptureStderr();
    dialogs.alert(QStringLiteral("Rack VEL-KF-0001 could not be given back.\r\n\r\nLocked."));
    const int answer = dialogs.yesNo(QStringLiteral("Save?"));
    const KeyInputResult typed = dialogs.keyInput(QStringLiteral("Enter Password"), true);
    const QString redo = dialogs.weightRedo(QString());
    const QString titrator = dialogs.tbnInstrument();
    const SearchResult found = dialogs.search(SearchRequest{QString(), QStringLiteral("NEXT"), false});
    // Only alert and yesNo write, each line prefixed "weighstation: ", with the alert's "\r\n"
    // pairs turned into "\n".
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "weighstation: Rack VEL-KF-0001 could not be given back.\n\nLocked.\nweighstation: Save?\n");
    // With nobody to answer, yesNo gives 2, the same as Exit.
    EXPECT_EQ(answer, 2);
    EXPECT_TRUE(typed.bCancel);
    EXPECT_EQ(redo, QString());
    EXPECT_EQ(titrator, QString());
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(found.sRack, QString());
}
