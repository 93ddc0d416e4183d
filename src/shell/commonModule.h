#pragma once

#include "shell/Dialogs.h"
#include "shell/Session.h"

#include <QColor>
#include <QVariant>

class QWidget;

namespace ws::shell {

struct MainForms;

// "'" + trimmed value + "' " when the value is not null or blank, otherwise the default as text.
// Quotes inside the value are doubled.
QString SQL_Quote(const QVariant& value, const QVariant& defaultValue);

// Shows the message in Form_Alert when it is not null and not blank after trimming.
void Show_Alert(Dialogs& dialogs, const QVariant& message);

// Resets the current-selection values.
void Clear_Selection(Session& session);

// Fills the palette.
void Init_Colours(Session& session);

// Sets the control's font name, bold, text colour and point size, and its caption when the caption
// is not empty. What the control lacks (no control, no caption, no valid size) is skipped.
void Set_Font(QWidget* control, const QString& caption, const QString& fontName, qint16 fontSize,
              bool bold, const QColor& colour);

// Puts the text, lower-cased, in the header panel's status line "lbl_Status" and returns the
// caption it held before. A null text counts as empty; without a header panel nothing changes.
QString Set_Header_Status(const MainForms& forms, const QVariant& text);

// Unloads the header panel, the weighing form and the rack view, in that order. Each is closed
// at once and destroyed when control returns to the event loop, so a form may call this from
// one of its own handlers.
void Unload_Main_Forms(const MainForms& forms);

} // namespace ws::shell
