/*
 * Runs each batch-form look test once per screen size, after starting the station and logging in a
 * verified operator. Each test queues a callback on onBatchForm before the click or call that
 * opens a batch form. The callback checks that the form covers the whole screen, fits the operator
 * and is legible, saves a screenshot, and then closes the form with Ok, Exit or Single so the test
 * can go on.
 */
#include "LookChecks.h"
#include "StationFixture.h"

#include "core/Session.h"
#include "station/Form_TBN_Instrument.h"

#include <QPainter>

namespace ws::station::test {
namespace {

// The batch forms and the TBN titrator chooser on the whole station, at the screen sizes of the
// laboratory's stations, checked for the operator and, with WS_SCREENSHOT_DIR set, saved there.
class BatchFormsLook : public StationFixture, public ::testing::WithParamInterface<QSize> {
protected:
    // The screen mode is set here, before SetUp calls start(), so the station is built at the size
    // under test.
    BatchFormsLook() { screenMode = ui::ScreenMode(GetParam()); }

    void SetUp() override
    {
        StationFixture::SetUp();
        start();
        // Login comes after start(), because the station must be running before anyone can log in.
        loginVerified();
    }

    void check(BatchForm& form, const QString& name)
    {
        SCOPED_TRACE(name.toStdString());
        // Pending layout and show events are handled first, so the geometry read below is the
        // final one.
        QCoreApplication::processEvents();
        // The form must cover exactly the screen under test, for example QRect(0, 0, 1920, 1080)
        // for the 1920x1080 case.
        EXPECT_EQ(form.geometry(), QRect(QPoint(0, 0), GetParam()));
        ws::station::testing::expectFitsTheOperator(&form, QRect(QPoint(0, 0), GetParam()));
        ws::station::testing::expectLegible(&form, GetParam());
        ws::station::testing::saveScreenshot(form.grab(), name);
    }

    // Opens the first waiting sample of the group's rack; the form is looked at with the sample
    // placed in its first free position.
    void lookAtSample(const QString& group, const QString& name)
    {
        chooseGroup(group);
        // This is queued before the rack click below, because that click is what opens the form.
        onBatchForm.append([this, name](BatchForm& form) {
            form.cmd_Append_Click();
            check(form, name);
            // Ok closes the form so the rack click can return.
            form.cmd_Ok_Click();
        });
        rack().lbl_Sample_Click(firstPosition("READY"));
    }
};

TEST_P(BatchFormsLook, KfPlacingAndEditing)
{
    lookAtSample("KF", "batch-kf");
    // The second callback serves the batch that OpenBatch("EDIT") opens; clicking the sample at 1
    // shows the editing state.
    onBatchForm.append([this](BatchForm& form) {
        form.lbl_Sample_Click(1);
        check(form, "batch-kf-edit");
        form.cmd_Exit_Click();
    });
    test().OpenBatch("EDIT");
}

TEST_P(BatchFormsLook, TanWithAStandard)
{
    chooseGroup("TAN Auto");
    onBatchForm.append([this](BatchForm& form) {
        form.cmd_Append_Click();
        check(form, "batch-tan");
        form.cmd_Ok_Click();
    });
    // The form is opened from the first standard rather than from a rack sample.
    test().img_std_Click(1);
}

TEST_P(BatchFormsLook, TbnOfTheFirstTitrator)
{
    // The titrator is chosen before the form opens, so the form is built for TI002.
    session.TBN_Instrument = "TI002";
    lookAtSample("TBN", "batch-tbn");
}

TEST_P(BatchFormsLook, TbnOfTheSecondTitratorWithTheChooser)
{
    session.TBN_Instrument = "TI003";
    chooseGroup("TBN");
    onBatchForm.append([this](BatchForm& form) {
        check(form, "batch-tbn2");
        // The chooser is parented to the form, as it would be on the station, and it is checked at
        // the same screen size.
        Form_TBN_Instrument chooser(session, colours, &form);
        chooser.show();
        QCoreApplication::processEvents();
        ws::station::testing::expectFitsTheOperator(&chooser, QRect(QPoint(0, 0), GetParam()));
        ws::station::testing::expectLegible(&chooser, GetParam());
        QPixmap screen = form.grab();
        QPainter painter(&screen);
        // The offset puts the chooser's centre on the form's centre. At 1280x1024 the screen
        // centre is (639, 511), so a 400x300 chooser with centre (199, 149) is drawn at (440,
        // 362).
        painter.drawPixmap(screen.rect().center() - chooser.rect().center(), chooser.grab());
        painter.end();
        ws::station::testing::saveScreenshot(screen, "tbn-instrument");
        // Picking the second instrument and then Single closes both windows.
        chooser.cmd_Instrument_Click(2);
        form.cmd_Single_Click();
    });
    rack().lbl_Sample_Click(firstPosition("READY"));
}

INSTANTIATE_TEST_SUITE_P(Screens, BatchFormsLook, ::testing::Values(QSize(1280, 1024), QSize(1920, 1080)),
                         [](const auto& info) {
                             // Test names read like 1280x1024.
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
} // namespace ws::station::test
