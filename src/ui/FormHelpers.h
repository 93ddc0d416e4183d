#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>

class QWidget;

namespace ws::ui {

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

// Whether a dialog of the station is on the screen: a message, a question, the keyboard, the
// verification, the wait for a stable weight, a batch form, the search...
bool Dialog_Open();

} // namespace ws::ui
