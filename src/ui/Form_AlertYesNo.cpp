/*
 * Asks a question with Yes, No and close buttons and records the choice in iResult. Form_Load runs
 * at each showing: it saves the session's AppState and sets it idle. done is overridden, so every
 * close runs Form_Unload, whether by button, key or Escape through QDialog::reject. Form_Unload
 * restores the saved state and stamps LastActivity from the clock. The dialog's own result only
 * tells No from the rest, so callers read iResult.
 */
#include "ui/Form_AlertYesNo.h"

#include "platform/Clock.h"
#include "core/Session.h"
#include "ui/TouchLabel.h"
#include "ui/FormHelpers.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace ws::ui {

namespace {

// Any value other than 1 or 2, negatives included, gives left alignment.
Qt::Alignment messageAlignment(qint16 iAlignment)
{
    switch (iAlignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

Form_AlertYesNo::Form_AlertYesNo(core::Session& session, const Palette& colours, const platform::Clock& clock,
                                 QWidget* parent)
    : PanelDialog(session, colours, parent)
    , clock(clock)
    , lbl_Message(new QLabel(this))
    , lbl_Yes(makeButton(QStringLiteral("lbl_Yes"), QStringLiteral("Yes")))
    , lbl_No(makeButton(QStringLiteral("lbl_No"), QStringLiteral("No")))
    , lbl_Exit(makeCloseButton(QStringLiteral("lbl_Exit")))
{
    setObjectName(QStringLiteral("Form_AlertYesNo"));
    lbl_Message->setObjectName(QStringLiteral("lbl_Message"));
    lbl_Message->setWordWrap(true);
    lbl_Message->setMinimumHeight(mm(30));
    lbl_Message->setFixedWidth(mm(140));

    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(lbl_Exit);
    auto* answers = new QHBoxLayout;
    answers->setSpacing(mm(10));
    answers->addStretch();
    answers->addWidget(lbl_Yes);
    answers->addWidget(lbl_No);
    answers->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(mm(8), mm(3), mm(3), mm(6));
    layout->setSpacing(mm(4));
    layout->addLayout(top);
    layout->addWidget(lbl_Message);
    layout->addLayout(answers);
    // The layout's right margin is mm(3) against mm(8) on the left; the label's own mm(5) right
    // margin brings its text inset to 8 on both sides.
    lbl_Message->setContentsMargins(0, 0, mm(5), 0);

    connect(lbl_Yes, &TouchLabel::clicked, this, &Form_AlertYesNo::lbl_Yes_Click);
    connect(lbl_No, &TouchLabel::clicked, this, &Form_AlertYesNo::lbl_No_Click);
    connect(lbl_Exit, &TouchLabel::clicked, this, &Form_AlertYesNo::lbl_Exit_Click);
}

void Form_AlertYesNo::Form_Load()
{
    savedState = session.AppState;
    session.AppState = QStringLiteral("IDLE");
    // Closing the dialog any other way than by an answer counts as leaving it.
    iResult = Left;
    // The default is written back, so iFontSize reads 14 after the first showing.
    if (iFontSize <= 0)
        iFontSize = 14;
    lbl_Message->setAlignment(messageAlignment(iAlignment));
    lbl_Message->setText(sMessage);
    Set_Font(lbl_Message, sMessage, QStringLiteral("Arial"), colours.points(iFontSize), true, colours.clrWhite);
}

void Form_AlertYesNo::lbl_Yes_Click()
{
    answer(Yes);
}

void Form_AlertYesNo::lbl_No_Click()
{
    answer(No);
}

void Form_AlertYesNo::lbl_Exit_Click()
{
    answer(Left);
}

void Form_AlertYesNo::answer(qint16 result)
{
    iResult = result;
    // Yes and Left both give Accepted and only No gives Rejected; for example, touching the close
    // button sets iResult to 2 while exec returns Accepted.
    done(result == No ? Rejected : Accepted);
}

void Form_AlertYesNo::Form_Unload()
{
    session.AppState = savedState;
    session.LastActivity = clock.now();
}

void Form_AlertYesNo::done(int result)
{
    Form_Unload();
    PanelDialog::done(result);
}

void Form_AlertYesNo::showEvent(QShowEvent* event)
{
    Form_Load();
    PanelDialog::showEvent(event);
}

void Form_AlertYesNo::keyPressEvent(QKeyEvent* event)
{
    // A key counts with no modifier or with Alt alone, so Alt+Y answers as Y does; the keypad bit
    // is ignored.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::AltModifier)
        return PanelDialog::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Y:
        return lbl_Yes_Click();
    case Qt::Key_N:
        return lbl_No_Click();
    case Qt::Key_O:
        return lbl_Exit_Click();
    default:
        return PanelDialog::keyPressEvent(event);
    }
}

} // namespace ws::ui
