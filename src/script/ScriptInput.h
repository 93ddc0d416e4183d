#pragma once

#include <QString>

class QWidget;

namespace ws::script {

// An operator's touches and key strokes, delivered from the event loop after the caller has
// returned: a handler that opens a modal dialog runs it from there and holds up no one.
class ScriptInput {
public:
    // The modal dialog that keeps the operator from reaching the control, or null.
    static QWidget* blockingDialog(const QWidget* control);
    // A press and release at the control's centre, given to its window as a real touch is, so
    // that whatever lies on top at that point takes it. False when the window cannot take input.
    static bool click(QWidget* control);
    // One key press and release per character.
    static void type(QWidget* box, const QString& text);
};

} // namespace ws::script
