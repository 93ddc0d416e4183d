#pragma once

#include "shell/Dialogs.h"
#include "shell/Session.h"

#include <QVariant>

namespace ws::shell {

// "'" + trimmed value + "' " when the value is not null or blank, otherwise the default as text.
// Quotes inside the value are doubled.
QString SQL_Quote(const QVariant& value, const QVariant& defaultValue);

// Shows the message in Form_Alert when it is not null and not blank after trimming.
void Show_Alert(Dialogs& dialogs, const QVariant& message);

// Resets the current-selection values.
void Clear_Selection(Session& session);

// Fills the palette.
void Init_Colours(Session& session);

} // namespace ws::shell
