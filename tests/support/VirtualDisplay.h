#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

// A bare X server for a test: Xvfb on a free display of its own choosing, without a window
// manager, as a kiosk started by xinit has. Stopped when the object goes.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const QSize& screen);
    ~VirtualDisplay();

    // Starts the server and waits until it names its display; false, with the reason, when not.
    bool start(QString* reason);
    // The environment of a program shown on this display (the xcb platform, its DISPLAY).
    QProcessEnvironment environment() const;

private:
    QSize screen;
    QProcess server;
    QString display;
};
