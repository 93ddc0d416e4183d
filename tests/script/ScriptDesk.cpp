/*
 * Builds the Form_Main test form and the handlers behind its buttons. Ask and Log in each open a
 * modal QDialog with exec(), so the click that opens one returns only after a dialog button closes
 * it. Weigh instead runs a local QEventLoop until cmd_Cancel is clicked. Results land in the
 * public labels, and keyPresses counts keys typed into the log-in box, so tests can read what a
 * script did.
 */
#include "ScriptDesk.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>

namespace {

// Only the window role is set. The widget also needs autoFillBackground for the colour to be
// painted, as the screenshot tests read these colours.
QPalette filled(const QColor& colour)
{
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    return palette;
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
public:
    KeyCounter(int& count, QObject* parent) : QObject(parent), count(count) {}

    // Returns false so the key press still reaches the text box after being counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++count;
        return false;
    }

private:
    int& count;
};

} // namespace

ScriptDesk::ScriptDesk()
    : ScriptForm("Form_Main")
{
    // A red background lets screenshots tell this form's pixels from the dialogs'.
    setAutoFillBackground(true);
    setPalette(filled(Qt::red));
    connect(add<QPushButton>("cmd_Ask", "Ask", QRect(10, 10, 80, 30)), &QPushButton::clicked, this, [this] { ask(); });
    connect(add<QPushButton>("cmd_Count", "Count", QRect(100, 10, 80, 30)), &QPushButton::clicked, this,
            [this] { lbl_Count->setNum(lbl_Count->text().toInt() + 1); });
    connect(add<QPushButton>("cmd_Login", "Log in", QRect(190, 10, 80, 30)), &QPushButton::clicked, this,
            [this] { logIn(); });
    connect(add<QPushButton>("cmd_Weigh", "Weigh", QRect(280, 10, 80, 30)), &QPushButton::clicked, this,
            [this] { weigh(); });
    // cmd_Cancel has no handler of its own; weigh connects to it only while it waits.
    add<QPushButton>("cmd_Cancel", "Cancel", QRect(280, 50, 80, 30));
    cmd_Exit = add<QPushButton>("cmd_Exit", "Exit", QRect(190, 50, 80, 30));
    lbl_Answer = add<QLabel>("lbl_Answer", "", QRect(10, 100, 80, 20));
    lbl_Count = add<QLabel>("lbl_Count", "0", QRect(100, 100, 80, 20));
    lbl_User = add<QLabel>("lbl_User", "", QRect(190, 100, 80, 20));
    lbl_State = add<QLabel>("lbl_State", "idle", QRect(280, 100, 80, 20));
    // The CR LF caption lets tests check that it is reported as a single line break.
    lbl_Msg = add<QLabel>("lbl_Msg", "two\r\nlines", QRect(10, 130, 80, 40));
    lbl_Hidden = add<QLabel>("lbl_Hidden", "hidden", QRect(100, 130, 80, 20));
    // Hidden at once so tests can check that hidden controls are not found.
    lbl_Hidden->hide();
    img_Logo = add<QWidget>("img_Logo", "", QRect(190, 130, 40, 40));
}

// The question panel lies over the lower right corner of the form.
void ScriptDesk::ask()
{
    // The dialog lives on the stack and exec blocks, so lbl_Answer is set only after Yes, No or a
    // close ends it, and the dialog is gone when ask returns.
    QDialog question(this);
    question.setObjectName("Form_Question");
    question.setAutoFillBackground(true);
    question.setPalette(filled(Qt::blue));
    auto* text = new QLabel("Go on?", &question);
    text->setObjectName("lbl_Text");
    text->setGeometry(140, 10, 50, 30);
    auto* yes = new QPushButton("Yes", &question);
    yes->setObjectName("cmd_Yes");
    yes->setGeometry(10, 10, 60, 30);
    auto* no = new QPushButton("No", &question);
    no->setObjectName("cmd_No");
    no->setGeometry(70, 10, 60, 30);
    connect(yes, &QPushButton::clicked, &question, &QDialog::accept);
    connect(no, &QPushButton::clicked, &question, &QDialog::reject);
    // At 250,200 with size 200x100 it spans x 250 to 450 and y 200 to 300, over the form's lower
    // right corner.
    question.setGeometry(250, 200, 200, 100);
    lbl_Answer->setText(question.exec() == QDialog::Accepted ? "yes" : "no");
}

void ScriptDesk::logIn()
{
    QDialog keyboard(this);
    keyboard.setObjectName("Form_KeyInput");
    auto* box = new QLineEdit(&keyboard);
    box->setObjectName("txt_Input");
    box->setGeometry(10, 10, 180, 30);
    // The counter is parented to the box, so it is deleted along with the dialog.
    box->installEventFilter(new KeyCounter(keyPresses, box));
    auto* enter = new QPushButton("Enter", &keyboard);
    // The Enter button is named lbl_Key(52), so scripts click it by that name.
    enter->setObjectName("lbl_Key(52)");
    enter->setGeometry(10, 50, 80, 30);
    connect(enter, &QPushButton::clicked, &keyboard, &QDialog::accept);
    keyboard.resize(200, 100);
    // Only an accepted dialog copies the typed text; any other close leaves lbl_User unchanged.
    if (keyboard.exec() == QDialog::Accepted)
        lbl_User->setText(box->text());
}

// Like the wait for a stable weight: the handler stays in its own loop until Cancel is touched.
void ScriptDesk::weigh()
{
    QEventLoop waiting;
    // The handle lets this one connection be removed as soon as the wait ends.
    const auto cancel = connect(findChild<QPushButton*>("cmd_Cancel"), &QPushButton::clicked, &waiting, &QEventLoop::quit);
    lbl_State->setText("waiting");
    // exec returns only when Cancel is clicked, so lbl_State reads waiting until then and
    // cancelled after.
    waiting.exec();
    disconnect(cancel);
    lbl_State->setText("cancelled");
}
