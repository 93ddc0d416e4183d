#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

class QWidget;

namespace ws::ui {

struct MainForms;
struct Palette;

// The object name of member `index` of a control array: "name(index)", e.g. "lbl_tg(3)".
QString controlName(const char* name, int index);

// Sets the control's font name, bold, text colour and point size, and its caption when the caption
// is not empty. What the control lacks (no control, no caption, no valid size) is skipped.
void Set_Font(QWidget* control, const QString& caption, const QString& fontName, qint16 fontSize,
              bool bold, const QColor& colour);

// The height the text takes in the font, its lines as a label lays them out. Fonts differ in the
// height of a line, so a label is given this rather than a height that suits one font.
int textHeight(const QFont& font, const QString& text);
// The largest point size, up to `points`, at which the text takes at most `height` pixels in the
// font; 1 at the least.
int pointsToFit(QFont font, int points, const QString& text, int height);

// The look of the station's framed touch buttons: white on navy with a gold rim, greyed while the
// button cannot be touched.
void styleTouchButton(QWidget* button, const Palette& colours);

// Puts the text, lower-cased, in the header panel's status line "lbl_Status" and returns the
// caption it held before. A null text counts as empty; without a header panel nothing changes.
QString Set_Header_Status(const MainForms& forms, const QVariant& text);

// Whether a dialog of the station is on the screen: a message, a question, the keyboard, the
// verification, the wait for a stable weight, a batch form, the search...
bool Dialog_Open();

// Unloads the header panel, the weighing form and the rack view, in that order. Each is closed
// at once and destroyed when control returns to the event loop, so a form may call this from
// one of its own handlers.
void Unload_Main_Forms(const MainForms& forms);

} // namespace ws::ui
