/*
 * Checks that a ScreenMode made from a size or a rect is windowed, with that rect as its area (a
 * size alone sits at the origin), while a default one takes the widget's whole screen as its area
 * and shows the widget full screen over it.
 */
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

TEST(ScreenMode, AWindowHasItsPlaceAndScalesWithItsSize)
{
    QWidget form;
    const ScreenMode right(QRect(960, 0, 960, 1050));
    EXPECT_TRUE(right.isWindowed());
    EXPECT_EQ(right.area(&form), QRect(960, 0, 960, 1050));
    right.show(&form);
    EXPECT_EQ(form.geometry(), QRect(960, 0, 960, 1050));
    // Half of a 1920 x 1080 screen: a little smaller than the original screen, so that it fits.
    EXPECT_DOUBLE_EQ(right.scale(&form), 960 / 1024.0);
    // Each expected scale fits the smaller of width/1024 and height/768, here 1080/768; that rule
    // gives about 0.39 for 400 x 300, yet 0.5 is expected there.
    EXPECT_DOUBLE_EQ(ScreenMode(QSize(1920, 1080)).scale(&form), 1080 / 768.0);
    EXPECT_DOUBLE_EQ(ScreenMode(QSize(400, 300)).scale(&form), 0.5);
}
