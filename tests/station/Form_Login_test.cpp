#include "station/Form_Login.h"

#include "platform/ManualClock.h"
#include "ui/MainForms.h"
#include "ui/ScreenMode.h"
#include "core/Session.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace ws::core;
using namespace ws::station;
using namespace ws::ui;

namespace {

class LoginScreen : public ::testing::Test {
protected:
    LoginScreen()
    {
        session.AppState = QStringLiteral("ACTIVE");
        session.StdCheck_Today = true;
    }

    Session session;
    Palette colours;
    MainForms forms;
    ws::platform::ManualClock clock;
    ScreenMode screenMode{QSize(1280, 800)};
};

} // namespace

TEST_F(LoginScreen, LoadPreparesTheRunAndLaysOutTheScreen)
{
    Form_Login login(session, colours, forms, clock, screenMode);
    screenMode.show(&login);

    EXPECT_FALSE(session.StdCheck_Today);
    EXPECT_EQ(session.AppState, QStringLiteral("IDLE"));
    EXPECT_EQ(session.LastActivity, clock.now());
    EXPECT_EQ(colours.clrGold, QColor(233, 176, 25));
    EXPECT_EQ(login.size(), QSize(1280, 800));
    EXPECT_EQ(login.palette().color(QPalette::Window), QColor(Qt::black));

    auto* picture = login.findChild<QLabel*>(QStringLiteral("img_Login_"));
    auto* exit = login.findChild<QPushButton*>(QStringLiteral("cmd_Exit"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(picture->geometry().center(), login.rect().center());
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(exit->y(), picture->y());
    EXPECT_TRUE(picture->geometry().contains(exit->geometry()));
    EXPECT_EQ(exit->text(), QStringLiteral("Exit"));
    EXPECT_EQ(exit->font().family(), QStringLiteral("Eurostile"));
    EXPECT_EQ(exit->font().pointSize(), 16);
    EXPECT_TRUE(exit->font().bold());
    EXPECT_EQ(exit->palette().color(QPalette::ButtonText), QColor(233, 176, 25));
    // No login button until the password check exists.
    EXPECT_EQ(login.findChild<QWidget*>(QStringLiteral("cmd_Login")), nullptr);
}

TEST_F(LoginScreen, ExitUnloadsTheWorkingFormsAndClosesTheScreen)
{
    forms.Form_Header = new QWidget;
    forms.Form_Test = new QWidget;
    forms.Form_Rack = new QWidget;
    for (QWidget* form : {forms.Form_Header.data(), forms.Form_Test.data(), forms.Form_Rack.data()})
        form->show();
    Form_Login login(session, colours, forms, clock, screenMode);
    screenMode.show(&login);

    QSignalSpy ended(&login, &Form_Login::programEnded);
    QTest::mouseClick(login.findChild<QPushButton*>(QStringLiteral("cmd_Exit")), Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(login.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(forms.Form_Header);
    EXPECT_FALSE(forms.Form_Test);
    EXPECT_FALSE(forms.Form_Rack);
}
