#pragma once

#include <QString>

namespace ws::script {

// One operator action of a script, as read from its line.
struct ScriptCommand {
    enum class Kind {
        Click,          // name
        ClickText,      // text
        Type,           // text
        Expect,         // name, text
        ExpectContains, // name, text
        ExpectVisible,  // name, visible
        Wait,           // milliseconds
        WaitUntil,      // name, text, milliseconds
        WaitVisible,    // name, milliseconds
        Balance,        // text: the control command
        Screenshot,     // text: the file
        Quit,
    };

    static constexpr int DefaultWaitUntilMs = 10000; // wait-until and wait-visible

    Kind kind = Kind::Quit;
    QString name {};
    QString text {};
    int milliseconds = 0;
    bool visible = false;

    bool operator==(const ScriptCommand&) const = default;
};

} // namespace ws::script
