/*
 * Adapts the Dialogs interface to the shell's forms. Each method builds its form on the stack,
 * parented to the active window or to none when no window is active. It fills the form's inputs,
 * runs it with exec in a nested event loop, and returns what the form recorded before the form is
 * destroyed.
 */
#include "shell/QtDialogs.h"

#include "shell/Form_Alert.h"
#include "shell/Form_AlertYesNo.h"
#include "shell/Form_KeyInput.h"

#include <QApplication>
#include <QLabel>

namespace ws::shell {

QtDialogs::QtDialogs(Session& session, const platform::Clock& clock)
    : session(session)
    , clock(clock)
{
}

void QtDialogs::alert(const QString& sMessage)
{
    Form_Alert form(session, QApplication::activeWindow());
    form.sMessage = sMessage;
    form.exec();
}

int QtDialogs::yesNo(const QString& sMessage, int iAlignment, int iFontSize)
{
    Form_AlertYesNo form(session, clock, QApplication::activeWindow());
    form.sMessage = sMessage;
    // Narrowed to the form's 16-bit fields.
    form.iAlignment = static_cast<qint16>(iAlignment);
    form.iFontSize = static_cast<qint16>(iFontSize);
    form.exec();
    return form.iResult;
}

KeyInputResult QtDialogs::keyInput(const QString& prompt, bool masked)
{
    Form_KeyInput form(session, QApplication::activeWindow());
    form.lbl_Desc->setText(prompt);
    // An empty password character means the typed text is shown as it is.
    form.setPasswordChar(masked ? QStringLiteral("*") : QString());
    form.exec();
    return KeyInputResult{form.bOK, form.bCancel, form.sInput};
}

} // namespace ws::shell
