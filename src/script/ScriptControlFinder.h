#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace ws::script {

// Finds the controls an operator script names among the visible controls of the program's visible
// windows (modal dialogs included). A control is named by its object name, or FORM.NAME where FORM
// is the object name of its window.
class ScriptControlFinder {
public:
    struct Result {
        QWidget* control = nullptr; // set when exactly one control fits
        int matches = 0;
        QString error;              // what was found instead, when not exactly one
    };

    static Result byName(const QString& name);
    // The one visible label or button whose caption is the text.
    static Result byCaption(const QString& text);

    // What a control shows (a caption, or the text of an input box), with line breaks as LF;
    // nullopt for a control without text, such as a picture.
    static std::optional<QString> caption(const QWidget* control);
    // FORM.NAME, for messages.
    static QString qualifiedName(const QWidget* control);
    // A text in double quotes on one line, line breaks written as \n.
    static QString quoted(const QString& text);
};

} // namespace ws::script
