/*
 * Checks that ScriptScreenshot::take builds one image the size of the primary screen from the
 * shown windows, each at its own place: a red desk, a yellow non-modal dialog the desk owns, a
 * separate green form and a blue modal dialog. Sampled pixels show which window lies over which,
 * and a point no window covers stays black.
 */
#include "ScriptDesk.h"

#include "station/ScriptScreenshot.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using ws::station::ScriptScreenshot;

namespace {

void fill(QWidget& window, const QColor& colour)
{
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

TEST(ScriptScreenshot, ComposedScreenHasEveryWindowInItsPlaceAndTheModalDialogOnTop)
{
    ScriptDesk desk; // red, at 0,0 400x300
    desk.show();
    // A window a form owns without blocking it (the wait for a stable weight) is above the forms.
    QDialog wait(&desk);
    fill(wait, Qt::yellow);
    wait.setModal(false);
    wait.setGeometry(500, 150, 100, 150);
    wait.show();
    ScriptForm other("Form_Other", QRect(450, 0, 300, 250));
    fill(other, Qt::green);
    other.show();
    QDialog question(&desk);
    fill(question, Qt::blue);
    question.setModal(true);
    question.setGeometry(250, 200, 200, 100);
    question.show();

    const QImage image = ScriptScreenshot::take();
    EXPECT_EQ(image.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(image.pixelColor(200, 290), QColor(Qt::red));
    // (380,280) lies in both the desk (0..399 x 0..299) and the modal dialog (250..449 x
    // 200..299), so blue there means the modal dialog is drawn over the desk.
    EXPECT_EQ(image.pixelColor(380, 280), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(600, 100), QColor(Qt::green));
    // (550,200) lies in both the green form and the yellow dialog, so yellow means the owned
    // dialog is above the other form.
    EXPECT_EQ(image.pixelColor(550, 200), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(600, 500), QColor(Qt::black));
}

} // namespace
