/*
 * Checks that TouchLabel emits clicked only for a left press and release both on it: a right
 * click, a release outside its 100 x 50 area after a press inside, and a release with no press all
 * leave the count at one; it keeps the name it was built with.
 */
#include "ui/TouchLabel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using ws::ui::TouchLabel;

TEST(TouchLabel, ClicksOnlyWhenReleasedOverItWithTheLeftButton)
{
    QWidget window;
    window.resize(300, 100);
    auto* label = new TouchLabel(QStringLiteral("lbl_ok"), &window);
    label->setGeometry(10, 10, 100, 50);
    window.show();
    QSignalSpy clicked(label, &TouchLabel::clicked);

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseClick(label, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(50, 25));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(150, 25)); // slid off before letting go
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(50, 25)); // release without a press
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(label->objectName(), QStringLiteral("lbl_ok"));
}
