#include "LookChecks.h"
#include "StationFixture.h"

#include "core/Session.h"
#include "ui/Shape.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScreen>

namespace ws::station::test {
namespace {

// What the operator needs of the rack view and the search form on a screen of this size: every
// control inside its window, captions that fit their labels, touch targets of at least 10 mm
// (a whole cell for its parts), number keys of at least 15 mm. With WS_SCREENSHOT_DIR set, each
// scene is also saved there as NAME-WxH.png.
class RackViewLook : public StationFixture, public ::testing::WithParamInterface<QSize> {
protected:
    RackViewLook() { screenMode = ui::ScreenMode(GetParam()); }

    void SetUp() override
    {
        StationFixture::SetUp();
        start();
        loginVerified();
        pixelsPerMm = rack().screen()->physicalDotsPerInch() / 25.4;
    }

    double millimetres(int pixels) const { return pixels / pixelsPerMm; }

    bool partOfACell(const QWidget* control) const
    {
        const QString name = control->objectName();
        return name.startsWith("lbl_sample(") || name.startsWith("lbl_Info(") || name.startsWith("lbl_Result(")
            || name.startsWith("lbl_Priority(") || name.startsWith("img_sample_status_");
    }

    // The window's own controls (the weighing form and the header panel laid on the rack view have
    // their own checks).
    void checkControls(QWidget* window)
    {
        QCoreApplication::processEvents();
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(window) || child->parentWidget() != window)
                continue;
            SCOPED_TRACE(child->objectName().toStdString());
            EXPECT_TRUE(window->rect().contains(QRect(child->mapTo(window, QPoint()), child->size())));
            const bool touch = qobject_cast<ui::TouchLabel*>(child) || qobject_cast<ui::Shape*>(child);
            if (touch && !partOfACell(child) && child->objectName() != "shp_rackPanel"
                && child->objectName() != "shp_holder(0)" && child->objectName() != "shp_ActiveWO") {
                EXPECT_GE(millimetres(child->width()), 10.0);
                EXPECT_GE(millimetres(child->height()), 10.0);
            }
            auto* label = qobject_cast<QLabel*>(child);
            if (label && !label->text().isEmpty())
                ws::station::testing::expectCaptionFits(label, 11);
        }
    }

    void checkRack(const QString& scene)
    {
        SCOPED_TRACE(scene.toStdString());
        EXPECT_EQ(rack().size(), GetParam());
        // The rack view with the weighing form and the header panel that lie on it.
        for (QWidget* form : {static_cast<QWidget*>(&rack()), static_cast<QWidget*>(&test()),
                              static_cast<QWidget*>(&station->header())})
            checkControls(form);
        for (ui::Shape* cell : rack().shp_sample) {
            EXPECT_GE(millimetres(cell->geometry().width()), 20.0);
            EXPECT_GE(millimetres(cell->geometry().height()), 15.0);
        }
        // The rack view carries the header panel and the weighing form: all of it is read.
        ws::station::testing::expectLegible(&rack(), GetParam());
        EXPECT_GE(ws::station::testing::capHeightMm(test().lbl_Weight, GetParam()), 10.0);
        // The screen is used: the rack reaches within a cell's gap of the right edge.
        EXPECT_GE(rack().shp_rackPanel->geometry().right(), GetParam().width() - 3 * Form_Rack::Gap);
        ws::station::testing::saveScreenshot(rack().grab(), scene);
    }

    double pixelsPerMm = 1;
};

TEST_P(RackViewLook, FullRackWithEveryPriorityAndAnOpenSample)
{
    chooseGroup("KF");
    ASSERT_EQ(station->rack().Rack_Desc(), "VEL-KF-0001");
    onBatchForm = {weighOutsideTheBatch};
    rack().lbl_Sample_Click(5);
    rack().lbl_Result[6]->setText("1.0234");
    checkRack("rack-full");
}

TEST_P(RackViewLook, RackWithGaps)
{
    chooseGroup("KF");
    rack().bttn_Nav_Click(1);
    ASSERT_EQ(station->rack().Rack_Desc(), "VEL-KF-0002");
    checkRack("rack-gaps");
}

// The balance gone quiet: the weighing form says so beside the weight.
TEST_P(RackViewLook, BalanceSilent)
{
    chooseGroup("KF");
    clock->advanceMs(6000);
    test().tmr_Reading_Timer();
    ASSERT_EQ(test().lbl_WeightState->text(), "NO READING");
    checkRack("rack-balance-silent");
}

TEST_P(RackViewLook, RackHeldByAnotherStation)
{
    holdElsewhere("101");
    chooseGroup("KF");
    ASSERT_TRUE(rack().lbl_RackStatus->text().startsWith("Rack VEL-KF-0001 is in use by"));
    checkRack("rack-held");
}

TEST_P(RackViewLook, SearchForm)
{
    chooseGroup("KF");
    Form_Search form(station->services(), &rack());
    form.Open(core::SearchRequest{QString(), "FIND", true});
    for (int digit : {1, 0, 2})
        form.lbl_no_Click(digit);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rack().geometry().contains(form.geometry()));
    checkControls(&form);
    for (ui::TouchLabel* key : form.lbl_no) {
        EXPECT_GE(millimetres(key->width()), 15.0);
        EXPECT_GE(millimetres(key->height()), 15.0);
    }
    for (int row = 0; row < form.lst_os->count(); ++row)
        EXPECT_GE(millimetres(form.lst_os->visualItemRect(form.lst_os->item(row)).height()), 10.0);
    EXPECT_LE(form.txt_wo->fontMetrics().horizontalAdvance("00000000"), form.txt_wo->contentsRect().width());
    testing::expectLegible(&form, GetParam());

    QPixmap screen = rack().grab();
    QPainter painter(&screen);
    painter.drawPixmap(form.geometry().topLeft() - rack().geometry().topLeft(), form.grab());
    painter.end();
    ws::station::testing::saveScreenshot(screen, "search");
    form.lbl_exit_Click();
}

// Two stations side by side on one screen: each keeps its windows in its own half.
class StationInHalfTheScreen : public StationFixture {
protected:
    StationInHalfTheScreen() { screenMode = ui::ScreenMode(half); }
    const QRect half{960, 0, 960, 1000};
};

TEST_F(StationInHalfTheScreen, KeepsItsWindowsInItsHalf)
{
    start();
    loginVerified();
    chooseGroup("KF");
    QCoreApplication::processEvents();
    // The header and the weighing form lie on the rack view, at the half's top left.
    for (QWidget* part : {static_cast<QWidget*>(&rack()), static_cast<QWidget*>(&station->header()),
                          static_cast<QWidget*>(&test()), static_cast<QWidget*>(rack().shp_rackPanel)}) {
        SCOPED_TRACE(part->objectName().toStdString());
        const QRect onScreen(part->mapToGlobal(QPoint(0, 0)), part->size());
        // Across: the other station has the other half. (The platform may add a frame above.)
        EXPECT_GE(onScreen.left(), half.left());
        EXPECT_LE(onScreen.right(), half.right());
        EXPECT_LE(onScreen.bottom(), half.bottom() + 2);
    }
    EXPECT_EQ(station->header().mapToGlobal(QPoint(0, 0)).x(), half.left());
    EXPECT_EQ(test().mapToGlobal(QPoint(0, 0)).x(), half.left());
}

// The station in the windows the demo gives it beside or over its balance control window: every
// control of the rack view, the weighing form and the header inside the window, however small.
class DemoWindowLook : public StationFixture, public ::testing::WithParamInterface<QRect> {
protected:
    DemoWindowLook() { screenMode = ui::ScreenMode(GetParam()); }
};

TEST_P(DemoWindowLook, EveryControlInTheWindow)
{
    start();
    loginVerified();
    chooseGroup("KF");
    QCoreApplication::processEvents();
    EXPECT_EQ(rack().size(), GetParam().size());
    // The weighing form and the header lie on the rack view.
    for (QWidget* control : rack().findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&rack()) || control->size().isEmpty())
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        const QRect place(control->mapTo(&rack(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(rack().rect().contains(place))
            << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    }
    ws::station::testing::saveScreenshot(rack().grab(), "demo-window");
}

// Beside the control window on a 1280 x 1024 and a 1920 x 1080 screen; over it, two stations side
// by side, on each.
INSTANTIATE_TEST_SUITE_P(Windows, DemoWindowLook,
                         ::testing::Values(QRect(0, 0, 680, 944), QRect(0, 0, 1320, 1000), QRect(640, 0, 640, 544),
                                           QRect(960, 0, 960, 600)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

INSTANTIATE_TEST_SUITE_P(Screens, RackViewLook, ::testing::Values(QSize(1280, 1024), QSize(1920, 1080)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
} // namespace ws::station::test
