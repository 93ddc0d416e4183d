#pragma once

#include "script/ScriptCommand.h"

#include <optional>

namespace ws::script {

// Reads the lines of an operator script. A line is a command word and its arguments; NAME is one
// word (a control, or FORM.CONTROL), TEXT is the rest of the line, taken literally unless it is
// wrapped in double quotes, which are removed (so "" is an empty text and blanks at its ends count).
// In texts that are compared with the screen, \n stands for a line break.
class ScriptParser {
public:
    // Blank lines and comments (first non-blank character '#') carry no action.
    static bool isSkipped(const QString& line);
    // The command of an action line, or nullopt with *error saying what the line should be.
    static std::optional<ScriptCommand> parse(const QString& line, QString* error);
};

} // namespace ws::script
