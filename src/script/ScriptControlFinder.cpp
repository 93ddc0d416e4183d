/*
 * Looks up controls by object name or shown caption among the visible controls of visible
 * top-level windows, and words what it found for script messages. Each search walks the visible
 * windows and, for each, only the controls whose window is that window, so a dialog's controls are
 * found through the dialog's own entry. formOf gives the form that both narrows a FORM.NAME lookup
 * and qualifies names in messages. Each result carries the single match, the match count and,
 * otherwise, an error text.
 */
#include "script/ScriptControlFinder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace ws::script {

namespace {

// Properties that hold what a control shows, in the order they are tried.
const char* const textProperties[] = {"text", "plainText", "currentText"};

QString nameOf(const QWidget* widget)
{
    // An unnamed widget is named by its class, e.g. (unnamed QLabel), so messages never show an
    // empty name.
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    return QStringLiteral("(unnamed %1)").arg(QLatin1String(widget->metaObject()->className()));
}

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* window) { return !window->isVisible(); });
    return windows;
}

// The window itself and the controls on it, without those of the dialogs it owns.
QList<QWidget*> visibleControls(QWidget* window)
{
    QList<QWidget*> controls {window};
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // A child with a window of its own, such as a dialog this window owns, is left to that
        // dialog's own entry in the window list.
        if (child->window() == window && child->isVisible())
            controls.append(child);
    }
    return controls;
}

QStringList sortedNames(const QList<QWidget*>& controls, QString (*name)(const QWidget*))
{
    QStringList names;
    for (const QWidget* control : controls)
        names.append(name(control));
    names.sort();
    names.removeDuplicates();
    return names;
}

// The form a control is on: its window, or a form laid on another form's window (the weighing
// form and the header panel lie on the rack view).
QString formOf(const QWidget* control)
{
    for (const QWidget* widget = control->parentWidget(); widget; widget = widget->parentWidget()) {
        // The nearest ancestor that is a window or whose name starts with Form_ wins: a button
        // inside Form_Weigh on window RackView is on Form_Weigh.
        if (widget->isWindow() || widget->objectName().startsWith(QLatin1String("Form_")))
            return nameOf(widget);
    }
    return nameOf(control->window());
}

QString ambiguity(const QString& name, const QList<QWidget*>& found)
{
    const QStringList forms = sortedNames(found, formOf);
    // Several matches on one form give a count; matches spread over forms suggest a qualified
    // name, with the first sorted form as the example.
    if (forms.size() == 1)
        return QStringLiteral("%1 has %2 visible controls named %3").arg(forms.first()).arg(found.size()).arg(name);
    return QStringLiteral("%1 is on more than one visible form (%2); name the form, e.g. %3.%1")
        .arg(name, forms.join(QLatin1String(", ")), forms.first());
}

} // namespace

ScriptControlFinder::Result ScriptControlFinder::byName(const QString& name)
{
    // Only the first dot splits: Main.btnOk gives form Main and control btnOk; with no dot, dot is
    // -1 and mid(0) keeps the whole name.
    const qsizetype dot = name.indexOf(u'.');
    const QString form = dot < 0 ? QString() : name.left(dot);
    const QString controlName = name.mid(dot + 1);

    QList<QWidget*> found;
    bool formShown = false;
    for (QWidget* window : visibleWindows()) {
        for (QWidget* control : visibleControls(window)) {
            // A window is compared by its own name, any other control by its form.
            const bool onForm = form.isEmpty() || (control->isWindow() ? nameOf(control) : formOf(control)) == form;
            // formShown tells a form that is not visible at all apart from a visible form that
            // lacks the control.
            formShown = formShown || onForm;
            if (onForm && control->objectName() == controlName)
                found.append(control);
        }
    }

    Result result {found.size() == 1 ? found.first() : nullptr, int(found.size()), QString()};
    if (found.size() > 1)
        result.error = ambiguity(controlName, found);
    else if (!form.isEmpty() && !formShown)
        result.error = QStringLiteral("no visible form named %1").arg(form);
    else if (found.isEmpty() && !form.isEmpty())
        result.error = QStringLiteral("no visible control named %1 on %2").arg(controlName, form);
    else if (found.isEmpty())
        result.error = QStringLiteral("no visible control named %1").arg(controlName);
    return result;
}

ScriptControlFinder::Result ScriptControlFinder::byCaption(const QString& text)
{
    QList<QWidget*> found;
    for (QWidget* window : visibleWindows()) {
        for (QWidget* control : visibleControls(window)) {
            // Only labels and buttons count, so an input box holding the same text is never
            // clicked by caption.
            const bool captioned = qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control);
            if (captioned && caption(control) == text)
                found.append(control);
        }
    }

    Result result {found.size() == 1 ? found.first() : nullptr, int(found.size()), QString()};
    if (found.isEmpty())
        result.error = QStringLiteral("no visible control shows %1").arg(quoted(text));
    else if (found.size() > 1)
        result.error = QStringLiteral("%1 visible controls show %2: %3")
                           .arg(found.size())
                           .arg(quoted(text), sortedNames(found, qualifiedName).join(QLatin1String(", ")));
    return result;
}

std::optional<QString> ScriptControlFinder::caption(const QWidget* control)
{
    for (const char* property : textProperties) {
        const QVariant value = control->property(property);
        // property gives an invalid QVariant for a property the class lacks, so the first property
        // the control has decides, even when its text is empty.
        if (value.isValid())
            return value.toString().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    return std::nullopt;
}

QString ScriptControlFinder::qualifiedName(const QWidget* control)
{
    if (control->isWindow())
        return nameOf(control);
    return formOf(control) + u'.' + nameOf(control);
}

QString ScriptControlFinder::quoted(const QString& text)
{
    return u'"' + QString(text).replace(u'\n', QLatin1String("\\n")) + u'"';
}

} // namespace ws::script
