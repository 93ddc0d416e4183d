/*
 * Chooses between the whole screen and a fixed window for the station's forms, and derives from
 * that area both the forms' scale factor and their placement; an empty window rectangle means the
 * whole screen.
 */
#include "ui/ScreenMode.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ws::ui {

ScreenMode::ScreenMode(QSize windowed)
    : windowed(QPoint(0, 0), windowed)
{
}

ScreenMode::ScreenMode(QRect windowed)
    : windowed(windowed)
{
}

bool ScreenMode::isWindowed() const
{
    return !windowed.isEmpty();
}

QRect ScreenMode::area(const QWidget* form) const
{
    if (isWindowed())
        return windowed;
    return form->screen()->geometry();
}

double ScreenMode::scale(const QWidget* form) const
{
    const QRect whole = area(form);
    // Example: a 1920 x 1080 screen gives min(1.875, 1.406) = 1.406; a 400 x 300 window gives
    // 0.39, which is raised to the 0.5 floor.
    return std::max(isWindowed() ? 0.5 : 1.0, std::min(whole.width() / 1024.0, whole.height() / 768.0));
}

void ScreenMode::show(QWidget* form) const
{
    // Without a window manager (as under Xvfb) full screen alone does not fill the screen.
    form->setGeometry(area(form));
    if (isWindowed())
        form->show();
    else
        form->showFullScreen();
}

double ScreenMode::pixelsPerMm(const QWidget* widget)
{
    const QScreen* display = widget->screen();
    return std::max(display->logicalDotsPerInch(), display->physicalDotsPerInch()) / 25.4;
}

} // namespace ws::ui
