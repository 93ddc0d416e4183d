#pragma once

#include "core/Dialogs.h"
#include "core/Session.h"

#include <QVariant>

namespace ws::core {

// "'" + value trimmed of blanks + "' " when the value is not null or blank, otherwise the default
// as text. Quotes inside the value are doubled.
QString SQL_Quote(const QVariant& value, const QVariant& defaultValue);

// Shows the message in Form_Alert when it is not null and not only blanks.
void Show_Alert(Dialogs& dialogs, const QVariant& message);

// Resets the current-selection values.
void Clear_Selection(Session& session);

} // namespace ws::core
