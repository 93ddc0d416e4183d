#include "station/Form_StableResult.h"
#include "station/Form_StdCheck.h"

#include "BalanceFormsFixture.h"
#include "LookChecks.h"
#include "platform/ManualClock.h"
#include "ui/Form_Alert.h"
#include "ui/Form_AlertYesNo.h"
#include "ui/Form_KeyInput.h"
#include "ui/Form_WeightRedo.h"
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
    Look()
    {
        // The weighing form under the dialogs, as large as the station's window.
        owner.setAutoFillBackground(true);
        QPalette back = owner.palette();
        back.setColor(QPalette::Window, colours.clrSlate);
        owner.setPalette(back);
        owner.setGeometry(QRect(QPoint(0, 0), GetParam()));
        owner.show();
        colours.scale = ui::ScreenMode(GetParam()).scale(&owner);
    }

    void check(QWidget* window, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        QCoreApplication::processEvents();
        station::testing::expectFitsTheOperator(window, owner.geometry());
        station::testing::expectLegible(window, GetParam());
        save(window, name);
    }

    void save(QWidget* window, const QString& name)
    {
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
    send(false, "0.0001");
    Form_StdCheck form(services, scale, checks, {}, &owner);
    form.show();
    form.Timer1_Timer();
    const char* readings[] = {"2.0001", "10.0000"};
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
    QTimer::singleShot(0, [&] {
        check(&form, QStringLiteral("verification-waiting"));
        form.cmdClose_Click();
    });
    form.cmdAction_Click(1);
}

TEST_P(Look, StableWeightWait)
{
    send(false, "12.3400");
    for (const char* station : {"SCALE", "PQM"}) {
        Form_StableResult form(services, scale, [station] { return QString::fromLatin1(station); },
                               &owner);
        form.show();
        check(&form, QStringLiteral("stable-wait-%1").arg(QString::fromLatin1(station).toLower()));
    }
    Form_StableResult form(services, scale, [] { return QStringLiteral("SCALE"); }, &owner);
    form.show();
    clock.advanceMs(6000);
    form.Timer1_Timer();
    check(&form, QStringLiteral("stable-wait-silent"));
}

TEST_P(Look, StableWeightWaitForASample)
{
    send(false, "12.3400");
    session.Curr_SampleId = QStringLiteral("00101017");
    session.Curr_PosIndex = 16;
    // Weighed for the first time, and re-weighed after a weight of the longest kind was removed.
    for (const std::optional<QString>& removed : {std::optional<QString>(), std::optional<QString>("100.00")}) {
        Form_StableResult form(services, scale, [] { return QStringLiteral("SCALE"); }, &owner);
        form.setRemovedWeight(removed);
        form.show();
        check(&form, removed ? QStringLiteral("stable-wait-reweigh") : QStringLiteral("stable-wait-sample"));
    }
}

TEST_P(Look, WeightRedoChoice)
{
    ui::Form_WeightRedo form(session, colours, &owner);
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

INSTANTIATE_TEST_SUITE_P(Screens, Look, ::testing::Values(QSize(1280, 1024), QSize(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
