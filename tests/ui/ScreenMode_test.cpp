#include "ui/ScreenMode.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ws::ui;

TEST(ScreenMode, WindowOrWholeScreen)
{
    QWidget form;
    const ScreenMode window(QSize(800, 600));
    EXPECT_TRUE(window.isWindowed());
    EXPECT_EQ(window.area(&form), QRect(0, 0, 800, 600));
    const ScreenMode whole;
    EXPECT_FALSE(whole.isWindowed());
    EXPECT_EQ(whole.area(&form), form.screen()->geometry());
    whole.show(&form);
    EXPECT_EQ(form.geometry(), form.screen()->geometry());
    EXPECT_TRUE(form.isFullScreen());
}
