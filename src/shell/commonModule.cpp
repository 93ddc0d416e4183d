/*
 * Shared helpers for the shell forms. They quote values for SQL text and show alerts only when
 * there is something to say. They reset the session's selection, fill its colours, style controls,
 * set the header status and unload the main forms. Each works on the session, dialogs or form set
 * it is given and keeps no state of its own.
 */
#include "shell/commonModule.h"

#include "shell/MainForms.h"
#include "shell/SqlText.h"

#include <QWidget>

namespace ws::shell {

namespace {

// Controls are reached through the generic "text" property, so any class declaring it, such as
// QLabel or QAbstractButton, can take a caption.
const char* const textProperty = "text";

bool hasText(const QWidget* control)
{
    // indexOfProperty finds only properties declared in the class's meta-object; a dynamic
    // property set at run time does not count.
    return control->metaObject()->indexOfProperty(textProperty) >= 0;
}

} // namespace

QString SQL_Quote(const QVariant& value, const QVariant& defaultValue)
{
    // Example: "  O'Hara " gives "'O''Hara' " with its trailing blank. Null, "" or "   " give the
    // default as text, so a default of NULL yields NULL unquoted.
    const QString trimmed = value.isNull() ? QString() : value.toString().trimmed();
    if (trimmed.isEmpty())
        return defaultValue.toString();
    return QLatin1Char('\'') + quoteDoubled(trimmed) + QLatin1String("' ");
}

void Show_Alert(Dialogs& dialogs, const QVariant& message)
{
    // Blank messages are dropped here, so callers can pass an empty error text without checking
    // it.
    if (message.isNull() || message.toString().trimmed().isEmpty())
        return;
    dialogs.alert(message.toString());
}

void Clear_Selection(Session& session)
{
    session.Curr_TestGroup.clear();
    session.Curr_BatchId = QVariant();
    session.Curr_BatchName = QString();
    session.Curr_BatchPos = QString();
    session.Sel_SampleId.clear();
    session.Curr_SampleType.clear();
    session.Curr_SampleId.clear();
    session.Curr_Instrument.clear();
    session.TBN_Instrument.clear();
    // Curr_BatchId and Curr_Weight become null QVariants rather than empty strings, so isNull
    // tests on them see no value.
    session.Curr_Weight = QVariant();
    session.Batch_AllWeighed = false;
}

void Init_Colours(Session& session)
{
    session.clrSlate = QColor(74, 80, 85);
    session.clrNavy = QColor(0, 73, 127);
    session.clrSlate2 = QColor(74, 80, 85);
    session.clrMidnight = QColor(23, 49, 74);
    session.clrSteel = QColor(87, 99, 110);
    session.clrSteel2 = QColor(91, 101, 110);
    session.clrDusk = QColor(44, 61, 77);
    session.clrGold = QColor(233, 176, 25);
    session.clrWhite = QColor(255, 255, 255);
    session.clrSky = QColor(130, 190, 247);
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
    // The colour goes into three roles so that labels, buttons and editable text all take it,
    // whichever role the control paints with.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, colour);
    control->setPalette(palette);
    // A size of 0 or less keeps the control's current point size.
    if (fontSize > 0)
        font.setPointSize(fontSize);
    control->setFont(font);
    if (!caption.isEmpty() && hasText(control))
        control->setProperty(textProperty, caption);
}

QString Set_Header_Status(const MainForms& forms, const QVariant& text)
{
    // Found by object name among all descendants of the header form.
    QWidget* status = forms.Form_Header
        ? forms.Form_Header->findChild<QWidget*>(QStringLiteral("lbl_Status"))
        : nullptr;
    if (!status || !hasText(status))
        return QString();
    const QString before = status->property(textProperty).toString();
    // Lower-cased, so "READY" is shown as "ready".
    status->setProperty(textProperty, text.isNull() ? QString() : text.toString().toLower());
    return before;
}

void Unload_Main_Forms(const MainForms& forms)
{
    // Read each pointer only when its turn comes: closing one form may already have removed another.
    for (const QPointer<QWidget>* form : {&forms.Form_Header, &forms.Form_Test, &forms.Form_Rack}) {
        // close() can be refused by the form's own close handling; a form that refuses stays alive
        // and is not scheduled for deletion.
        if (*form && (*form)->close())
            (*form)->deleteLater();
    }
}

} // namespace ws::shell
