#pragma once

#include "shell/Dialogs.h"

namespace ws::platform { class Clock; }

namespace ws::shell {

struct Session;

// The dialogs as the operator sees them: each call shows its form modally over the active window
// and reads the answer back from the form's fields once it has closed.
class QtDialogs : public Dialogs {
public:
    QtDialogs(Session& session, const platform::Clock& clock);

    void alert(const QString& sMessage) override;
    int yesNo(const QString& sMessage, int iAlignment = 0, int iFontSize = 0) override;
    KeyInputResult keyInput(const QString& prompt, bool masked) override;

private:
    Session& session;
    const platform::Clock& clock;
};

} // namespace ws::shell
