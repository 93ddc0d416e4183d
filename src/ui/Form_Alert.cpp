/*
 * Shows sMessage as centred, wrapped, bold white text above one OK button, and marks the session
 * idle while it is up. Form_Load runs from showEvent at each showing. done is overridden, so every
 * way of closing runs Form_Unload: OK, Enter, or Escape through QDialog::reject. Form_Unload sets
 * the state to ACTIVE whatever it was before.
 */
#include "ui/Form_Alert.h"

#include "core/Session.h"
#include "ui/TouchLabel.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace ws::ui {

Form_Alert::Form_Alert(core::Session& session, const Palette& colours, QWidget* parent)
    : PanelDialog(session, colours, parent)
    , lbl_Message(new QLabel(this))
    , lbl_ok(makeButton(QStringLiteral("lbl_ok"), QStringLiteral("OK")))
{
    setObjectName(QStringLiteral("Form_Alert"));
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setWordWrap(true);
    lbl_Message->setAlignment(Qt::AlignCenter);
    lbl_Message->setMinimumHeight(mm(30));
    lbl_Message->setFixedWidth(mm(140));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(8), mm(8), mm(6));
    layout->setSpacing(mm(6));
    layout->addWidget(lbl_Message);
    layout->addWidget(lbl_ok, 0, Qt::AlignHCenter);
    connect(lbl_ok, &TouchLabel::clicked, this, &Form_Alert::lbl_ok_Click);
}

void Form_Alert::Form_Load()
{
    session.AppState = QStringLiteral("IDLE");
    lbl_Message->setText(sMessage);
    Set_Font(lbl_Message, sMessage, QStringLiteral("Arial"), colours.points(14), true, colours.clrWhite);
}

void Form_Alert::lbl_ok_Click()
{
    done(Accepted);
}

void Form_Alert::Form_Unload()
{
    session.AppState = QStringLiteral("ACTIVE");
}

void Form_Alert::done(int result)
{
    Form_Unload();
    PanelDialog::done(result);
}

void Form_Alert::showEvent(QShowEvent* event)
{
    // Loading before the base showEvent lets its adjustSize and placement size the panel to this
    // message and font.
    Form_Load();
    PanelDialog::showEvent(event);
}

void Form_Alert::keyReleaseEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked off so that it still counts;
    // auto-repeats are ignored, so a held key closes the dialog once.
    if (enter && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        lbl_ok_Click();
    else
        PanelDialog::keyReleaseEvent(event);
}

} // namespace ws::ui
