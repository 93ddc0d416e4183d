#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace ws::ui {

// How the station's forms take the screen: the whole screen (the station's normal way), or a
// window of a chosen size for development.
class ScreenMode {
public:
    explicit ScreenMode(QSize windowed = QSize());
    // A window of this size at this place on the screen.
    explicit ScreenMode(QRect windowed);

    bool isWindowed() const;
    // The area a full-screen form covers: the form's screen, or the window.
    QRect area(const QWidget* form) const;
    // How much larger than the original 1024 x 768 screen the form's area is, keeping the
    // proportions (the smaller of width and height decides); never below 1 on a whole screen. A
    // smaller window (two stations side by side) scales down, to half at most.
    double scale(const QWidget* form) const;
    // Places the form at the top-left corner of its area, sized to it, and shows it.
    void show(QWidget* form) const;

    // Pixels per millimetre on the widget's screen, taken so that a length drawn with it is never
    // shorter than real millimetres (touch targets) nor than the desktop's own idea of them.
    static double pixelsPerMm(const QWidget* widget);

private:
    QRect windowed;
};

} // namespace ws::ui
