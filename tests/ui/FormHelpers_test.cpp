/*
 * Checks that Set_Font applies family, point size, boldness and text colour, and replaces a
 * control's caption only when a non-empty one is given. The colour lands in the palette role each
 * control draws its text with: WindowText for a label, ButtonText for a button, Text for a line
 * edit.
 */
#include "ui/FormHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace ws::ui;

TEST(SetFont, SetsFontColourSizeAndCaptionOnControlsWithText)
{
    QLabel label(QStringLiteral("old"));
    QPushButton button(QStringLiteral("Exit"));
    QLineEdit box(QStringLiteral("typed"));
    const QColor gold(233, 176, 25);
    Set_Font(&label, QStringLiteral("New caption"), QStringLiteral("Eurostile"), 16, true, gold);
    Set_Font(&button, QString(), QStringLiteral("Eurostile"), 16, true, gold);
    Set_Font(&box, QStringLiteral("set"), QStringLiteral("Arial"), 12, false, Qt::white);

    EXPECT_EQ(label.text(), QStringLiteral("New caption"));
    EXPECT_EQ(button.text(), QStringLiteral("Exit")); // an empty caption keeps the control's own
    EXPECT_EQ(box.text(), QStringLiteral("set"));
    EXPECT_EQ(label.font().family(), QStringLiteral("Eurostile"));
    EXPECT_EQ(label.font().pointSize(), 16);
    EXPECT_TRUE(label.font().bold());
    EXPECT_FALSE(box.font().bold());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), gold);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), gold);
    EXPECT_EQ(box.palette().color(QPalette::Text), QColor(Qt::white));
}

// A plain QWidget has no text or colour role of its own, so only the font changes reach it.
TEST(SetFont, SkipsWhatTheControlLacks)
{
    QWidget plain;
    const int sizeBefore = plain.font().pointSize();
    Set_Font(&plain, QStringLiteral("caption"), QStringLiteral("Arial"), 0, true, Qt::white);
    EXPECT_EQ(plain.font().pointSize(), sizeBefore); // size 0 is no size
    EXPECT_TRUE(plain.font().bold());
    // Set_Font adds no dynamic "text" property to a widget that lacks one.
    EXPECT_FALSE(plain.property("text").isValid());
    // Nothing is checked here: the test passes only if a null control is let through without a
    // crash.
    Set_Font(nullptr, QStringLiteral("caption"), QStringLiteral("Arial"), 14, true, Qt::white);
}

