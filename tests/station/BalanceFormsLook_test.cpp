/*
 * Shows the station's balance forms and dialogs over a plain window the size of a station screen,
 * runs each one through its states by feeding balance lines and calling its handlers directly, and
 * at each state checks that it fits that window and stays legible, then saves a composite picture.
 * Look builds the window and sets the palette scale in its constructor, before any test body
 * creates a form, so every form is laid out for that screen size. Each test runs once per screen
 * size of the suite.
 */
#include "station/Form_StableResult.h"
#include "station/Form_StdCheck.h"

#include "BalanceFormsFixture.h"
#include "LookChecks.h"
#include "platform/ManualClock.h"
#include "station/Form_WeightRedo.h"
#include "ui/Form_Alert.h"
#include "ui/Form_AlertYesNo.h"
#include "ui/Form_KeyInput.h"
#include "ui/TouchLabel.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScreen>

using namespace ws;
using namespace ws::station;

namespace {

// The balance forms over the weighing form, at the screen sizes of the laboratory's stations,
// checked for the operator and, with WS_SCREENSHOT_DIR set, saved there as NAME-WxH.png.
class Look : public station::testing::BalanceFormsFixture, public ::testing::WithParamInterface<QSize> {
protected:
    // The base fixture has already written the settings. SetUp, which runs after this constructor
    // and before the test body, waits for the balance driver to initialise, so every form below
    // meets a ready balance.
    Look()
    {
        // The weighing form under the dialogs, as large as the station's window.
        owner.setAutoFillBackground(true);
        // The backing window paints its own slate background, so the saved picture shows the form
        // against the station's colour and not against an unpainted area.
        QPalette back = owner.palette();
        back.setColor(QPalette::Window, colours.clrSlate);
        owner.setPalette(back);
        owner.setGeometry(QRect(QPoint(0, 0), GetParam()));
        owner.show();
        // Set before any form exists, so each form built in a test body is made with the scale of
        // this screen size.
        colours.scale = ui::ScreenMode(GetParam()).scale(&owner);
    }

    void check(QWidget* window, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        // Pending show, layout and timer events run first, so the geometry measured next is the
        // settled one.
        QCoreApplication::processEvents();
        station::testing::expectFitsTheOperator(window, owner.geometry());
        station::testing::expectLegible(window, GetParam());
        save(window, name);
    }

    void save(QWidget* window, const QString& name)
    {
        // The form is drawn onto a grab of the backing window at its offset from that window: a
        // dialog at (340, 212) over a window at (0, 0) lands at (340, 212) in the picture.
        QPixmap screen = owner.grab();
        QPainter painter(&screen);
        painter.drawPixmap(window->geometry().topLeft() - owner.geometry().topLeft(), window->grab());
        painter.end();
        station::testing::saveScreenshot(screen, name);
    }

    QWidget owner;
};

TEST_P(Look, VerificationSteps)
{
    // An unsettled near-zero reading is waiting before the form opens.
    send(false, "0.0001");
    Form_StdCheck form(services, scale, checks, {}, &owner);
    form.show();
    // One tick of the form's timer, run by hand instead of waiting for the timer.
    form.Timer1_Timer();
    const char* readings[] = {"2.0001", "10.0000"};
    // Steps 1 to 4 are each checked before acting. Step 1 is clicked with no new reading; steps 2
    // and 3 queue the 2 g and then the 10 g reading (readings[step - 1]) to arrive while the click
    // waits; step 4 is only checked.
    for (int step = 0; step < 4; ++step) {
        check(&form, QStringLiteral("verification-step%1").arg(step + 1));
        if (step == 3)
            break;
        if (step > 0)
            sendWhileWaiting(readings[step - 1]);
        form.cmdAction_Click(1);
    }
    // Waiting for the 100 g weight to settle.
    send(false, "99.8000");
    // This runs inside the wait of the click below: it checks the waiting look, then closes the
    // form, which ends that wait.
    QTimer::singleShot(0, [&] {
        check(&form, QStringLiteral("verification-waiting"));
        form.cmdClose_Click();
    });
    // Blocks while the unsettled 99.8 g line leaves the form waiting, until the queued close above
    // runs.
    form.cmdAction_Click(1);
}

// The outcome of the check over the verification: PASS and FAIL told apart by their colour and
// mark, not only by their words, and neither hides the values taken or the Tare button.
TEST_P(Look, VerificationPassAndFail)
{
    send(false, "0.0001");
    Form_StdCheck form(services, scale, checks, {}, &owner);
    form.show();
    form.Timer1_Timer();
    // Steps 2 and 3 need their readings, so each is queued before its click.
    form.cmdAction_Click(1);
    for (const char* reading : {"2.0001", "10.0000"}) {
        sendWhileWaiting(reading);
        form.cmdAction_Click(1);
    }
    // Every check below assumes the form has reached its last step.
    ASSERT_TRUE(form.findChild<QLabel*>("lblInfo")->text().startsWith("Step 4:"));
    QCoreApplication::processEvents();
    // The dialogs below must not cover this area; it is compared with controls mapped to global
    // coordinates, so it is in screen coordinates.
    const QRect kept = form.keptInView();
    for (const char* part : {"lblCaptured", "cmdTare"}) {
        const QWidget* control = form.findChild<QWidget*>(part);
        EXPECT_TRUE(kept.contains(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()))) << part;
    }

    ui::Form_Alert pass(session, colours, &form);
    pass.sMessage = QStringLiteral("PASS\r\n\r\nThe scale accuracy test was successful.  The scale software is now "
                                   "accessible");
    pass.verdict = core::Verdict::Passed;
    ui::Form_AlertYesNo fail(session, colours, clock, &form);
    fail.sMessage = QStringLiteral("The test to confirm scale accuracy FAILED!\r\n\r\nDo you want to re-run the "
                                   "test?\r\n\r\nThe 100 g weight read 99.8000 g, outside 100 \u00B1 0.02 g.");
    fail.verdict = core::Verdict::Failed;
    // Says "PASS" but carries no verdict, so any difference from the first box comes from the
    // verdict and not from the word.
    ui::Form_Alert plain(session, colours, &form);
    plain.sMessage = QStringLiteral("PASS");
    QImage looks[3];
    int i = 0;
    // The boxes are grabbed in this order, so looks[0], looks[1] and looks[2] hold the pass, fail
    // and plain boxes.
    for (QDialog* box : {static_cast<QDialog*>(&pass), static_cast<QDialog*>(&fail), static_cast<QDialog*>(&plain)}) {
        box->show();
        QCoreApplication::processEvents();
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->frameGeometry().intersects(kept));
        station::testing::expectFitsTheOperator(box, owner.geometry());
        station::testing::expectLegible(box, GetParam());
        looks[i++] = box->grab().toImage();
        if (box != &plain) {
            QPixmap screen = owner.grab();
            QPainter painter(&screen);
            painter.drawPixmap(form.geometry().topLeft() - owner.geometry().topLeft(), form.grab());
            painter.drawPixmap(box->geometry().topLeft() - owner.geometry().topLeft(), box->grab());
            painter.end();
            station::testing::saveScreenshot(screen, box == &pass ? QStringLiteral("verification-passed")
                                                                  : QStringLiteral("verification-failed"));
        }
        box->hide();
    }
    // The top of each box, where the outcome shows: three looks, each its own.
    const auto top = [](const QImage& look) { return look.copy(0, 0, look.width(), look.height() / 8); };
    EXPECT_NE(top(looks[0]), top(looks[1]));
    // Scaling the strip smoothly to one pixel gives its average colour, so both verdicts must
    // differ in colour from the plain box, not only in a few pixels.
    EXPECT_NE(top(looks[0]).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0),
              top(looks[2]).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
    EXPECT_NE(top(looks[1]).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0),
              top(looks[2]).scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
    form.cmdClose_Click();
}

TEST_P(Look, StableWeightWait)
{
    // The unsettled reading keeps the form waiting while it is checked.
    send(false, "12.3400");
    for (const char* station : {"SCALE", "PQM"}) {
        // Each form is destroyed at the end of its iteration, before the next one is shown.
        Form_StableResult form(services, scale, [station] { return QString::fromLatin1(station); },
                               &owner);
        form.show();
        check(&form, QStringLiteral("stable-wait-%1").arg(QString::fromLatin1(station).toLower()));
    }
    Form_StableResult form(services, scale, [] { return QStringLiteral("SCALE"); }, &owner);
    form.show();
    // Six seconds pass on the test clock with no new line, then one tick, so the view checked is
    // the one after that silence.
    clock.advanceMs(6000);
    form.Timer1_Timer();
    check(&form, QStringLiteral("stable-wait-silent"));
}

TEST_P(Look, StableWeightWaitForASample)
{
    send(false, "12.3400");
    // A current sample and rack position, so the form has a sample to show.
    session.Curr_SampleId = QStringLiteral("00101017");
    session.Curr_PosIndex = 16;
    // Weighed for the first time, and re-weighed after a weight of the longest kind was removed.
    for (const std::optional<QString>& removed : {std::optional<QString>(), std::optional<QString>("100.00")}) {
        Form_StableResult form(services, scale, [] { return QStringLiteral("SCALE"); }, &owner);
        // An empty value is the first weighing; "100.00" is the re-weighing after a weight was
        // removed.
        form.setRemovedWeight(removed);
        form.show();
        check(&form, removed ? QStringLiteral("stable-wait-reweigh") : QStringLiteral("stable-wait-sample"));
    }
}

TEST_P(Look, WeightRedoChoice)
{
    Form_WeightRedo form(session, colours, &owner);
    form.show();
    check(&form, QStringLiteral("weight-redo"));
}

TEST_P(Look, KeyboardWithEachCapitalsState)
{
    ui::Form_KeyInput form(session, colours, &owner);
    form.show();
    check(&form, QStringLiteral("keyboard"));
    form.lbl_Key_Click(45); // the capitals key
    check(&form, QStringLiteral("keyboard-caps"));
    // Closes the keyboard so the fixture is not torn down under an open dialog.
    form.done(QDialog::Rejected);
}

TEST_P(Look, MessageAndQuestion)
{
    ui::Form_Alert alert(session, colours, &owner);
    alert.sMessage = QStringLiteral("Work order 00000123 has no sample waiting to be weighed in test group KF. "
                                    "Check the number.");
    alert.show();
    check(&alert, QStringLiteral("message"));
    alert.done(QDialog::Accepted);
    ui::Form_AlertYesNo question(session, colours, clock, &owner);
    question.sMessage = QStringLiteral("One or more records have been modified.  Do you want to save the results?");
    question.show();
    check(&question, QStringLiteral("question"));
    question.done(QDialog::Rejected);
}

// Each test runs at both sizes and is named by its size, such as "1280x1024".
INSTANTIATE_TEST_SUITE_P(Screens, Look, ::testing::Values(QSize(1280, 1024), QSize(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
