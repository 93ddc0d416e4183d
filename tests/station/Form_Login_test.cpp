/*
 * Tests the login form through the shared station fixture. start() loads the form. The tests then
 * check what the load resets in the session and how the screen is laid out. They also check that
 * Exit ends the program and releases the working forms.
 */
#include "StationFixture.h"

#include "core/Session.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace ws::station::test {
namespace {

using LoginScreen = StationFixture;

TEST_F(LoginScreen, LoadPreparesTheRunAndLaysOutTheScreen)
{
    // Set to true beforehand, so the false read after start() shows that loading the login form
    // cleared it.
    session.StdCheck_Today = true;
    start();
    Form_Login& form = login();
    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(session.AppState, QStringLiteral("IDLE"));
    EXPECT_EQ(colours.clrGold, QColor(233, 176, 25));
    EXPECT_EQ(form.size(), QSize(1280, 1024));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_FALSE(form.Timer1.isActive());

    // The login picture is centred on the form, and both buttons sit on its top edge, inside it.
    const QRect picture = form.img_Login_->geometry();
    EXPECT_EQ(picture.center(), form.rect().center());
    EXPECT_FALSE(form.img_Login_->pixmap().isNull());
    for (QPushButton* button : {form.cmd_Login, form.cmd_Exit}) {
        EXPECT_EQ(button->y(), picture.y());
        EXPECT_TRUE(picture.contains(button->geometry()));
        EXPECT_EQ(button->font().family(), QStringLiteral("Eurostile"));
        // 16 points on the original 1024 x 768 screen, scaled to the 1280 x 1024 window.
        EXPECT_EQ(button->font().pointSize(), 20);
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(233, 176, 25));
        // Each button must be at least 10 mm tall on the actual display, converted to pixels by
        // ScreenMode for this widget.
        EXPECT_GE(button->height(), qRound(10 * ui::ScreenMode::pixelsPerMm(button)));
    }
    EXPECT_EQ(form.cmd_Login->text(), QStringLiteral("Login"));
    EXPECT_EQ(form.cmd_Exit->text(), QStringLiteral("Exit"));
    EXPECT_FALSE(form.cmd_Login->geometry().intersects(form.cmd_Exit->geometry()));
}

TEST_F(LoginScreen, ExitUnloadsTheWorkingFormsAndEndsTheProgram)
{
    start();
    QSignalSpy ended(station.get(), &Station::programEnded);
    QTest::mouseClick(login().cmd_Exit, Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(login().isVisible());
    // Deferred deletions are delivered first; only then do the working form pointers read as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(station->forms().Form_Header);
    EXPECT_FALSE(station->forms().Form_Test);
    EXPECT_FALSE(station->forms().Form_Rack);
}

} // namespace
} // namespace ws::station::test
