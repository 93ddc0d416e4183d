#pragma once

#include <QImage>
#include <QString>

namespace ws::station {

// What the operator sees: the visible windows drawn in their places on the primary screen, modal
// dialogs on top. Drawn by the program itself rather than grabbed from the screen, so the picture
// is complete on any platform (offscreen included) and right after a window has opened.
class ScriptScreenshot {
public:
    static QImage take();
    // Writes the picture as a PNG; the file appears complete or not at all.
    static bool save(const QString& path, QString* error);
};

} // namespace ws::station
