/*
 * Helpers the forms call on their widgets. They keep no state and work through Qt's property
 * system, palettes, style sheets and font metrics, so they accept any widget type and act only
 * where that type has the property or role concerned.
 */
#include "ui/FormHelpers.h"

#include "ui/Palette.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace ws::ui {

namespace {

const char* const textProperty = "text";

bool hasText(const QWidget* control)
{
    // The lookup goes through the meta-object, so labels, edits and any other widget with a text
    // property take the caption, and widgets without one are left as they are.
    return control->metaObject()->indexOfProperty(textProperty) >= 0;
}

} // namespace

QString controlName(const char* name, int index)
{
    // controlName("cmd_X", 3) gives "cmd_X(3)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

void Set_Font(QWidget* control, const QString& caption, const QString& fontName, qint16 fontSize,
              bool bold, const QColor& colour)
{
    if (!control)
        return;
    QFont font = control->font();
    font.setFamily(fontName);
    font.setBold(bold);
    QPalette palette = control->palette();
    // All three roles are set, so labels, buttons and editable text all show the colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, colour);
    control->setPalette(palette);
    // A size of zero or less keeps the control's current point size.
    if (fontSize > 0)
        font.setPointSize(fontSize);
    control->setFont(font);
    // An empty caption leaves the control's existing text in place.
    if (!caption.isEmpty() && hasText(control))
        control->setProperty(textProperty, caption);
}

int textHeight(const QFont& font, const QString& text)
{
    // The bounding width is unlimited, so the text never wraps and only explicit line breaks add
    // height.
    return QFontMetrics(font).boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), Qt::AlignCenter, text).height();
}

int pointsToFit(QFont font, int points, const QString& text, int height)
{
    // The loop counts down from the given size and stops at 1 even if the text is still too tall.
    // A starting size of 1 or less is returned as it is.
    for (; points > 1; --points) {
        font.setPointSize(points);
        if (textHeight(font, text) <= height)
            break;
    }
    return points;
}

void styleTouchButton(QWidget* button, const Palette& colours)
{
    button->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 2px solid %3;"
                                         " border-radius: 10px; }"
                                         " QLabel:disabled { color: %4; border-color: %4; }")
                              .arg(colours.clrNavy.name(), colours.clrWhite.name(), colours.clrGold.name(),
                                   colours.clrSteel.name()));
}

bool Dialog_Open()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        // Only visible top-level dialogs count, so a dialog that is hidden but still exists does
        // not.
        return window->isVisible() && qobject_cast<const QDialog*>(window);
    });
}

} // namespace ws::ui
