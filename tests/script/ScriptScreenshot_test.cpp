/*
 * Checks that ScriptScreenshot builds an image the size of the primary screen from the
 * application's own windows. Each window sits at its geometry, with black wherever none lies.
 * Forms stack in the order they were shown unless one is raised, an owned non-modal window lies
 * above the forms, and a modal dialog lies on top.
 */
#include "ScriptDesk.h"

#include "script/ScriptScreenshot.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ws::script::ScriptScreenshot;

namespace {

// autoFillBackground is needed for the palette colour to be painted.
void fill(QWidget& window, const QColor& colour)
{
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
}

TEST(ScriptScreenshot, ComposedScreenHasEveryWindowInItsPlaceAndTheModalDialogOnTop)
{
    const ScriptScreenshot screenshot;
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

    // Sample points: 200,290 lies only on the desk, and 380,280 on the desk under the modal
    // question, which wins. 600,100 lies only on the other form, 550,200 on the other form under
    // the owned yellow window, which wins, and 600,500 on nothing.
    const QImage image = screenshot.take();
    EXPECT_EQ(image.size(), QGuiApplication::primaryScreen()->geometry().size());
    EXPECT_EQ(image.pixelColor(200, 290), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(380, 280), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(600, 100), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(550, 200), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(600, 500), QColor(Qt::black));
}

TEST(ScriptScreenshot, FormsOverlapInTheOrderTheyCameUp)
{
    const ScriptScreenshot screenshot;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::gray, Qt::white};
    std::vector<std::unique_ptr<ScriptForm>> forms;
    for (const QColor& colour : colours) {
        // Eight forms share one rectangle and are shown in order, so the last one, white, covers
        // the centre point.
        forms.push_back(std::make_unique<ScriptForm>(colour.name(), QRect(0, 0, 300, 200)));
        fill(*forms.back(), colour);
        forms.back()->show();
    }
    EXPECT_EQ(screenshot.take().pixelColor(150, 100), QColor(Qt::white));
    // Raising and activating the first form brings red back on top.
    forms.front()->activateWindow();
    forms.front()->raise();
    QApplication::setActiveWindow(forms.front().get());
    EXPECT_EQ(screenshot.take().pixelColor(150, 100), QColor(Qt::red));
}

} // namespace
