#pragma once

#include "ScriptForms.h"

#include <QLineEdit>

// A test form whose controls behave as the station's do: a question asked in a modal dialog, a
// count, a log-in through a keyboard dialog, and a weighing that waits in its own event loop until
// it is cancelled.
class ScriptDesk : public ScriptForm {
public:
    ScriptDesk();

    QLabel* lbl_Answer;
    QLabel* lbl_Count;
    QLabel* lbl_User;
    QLabel* lbl_State;
    QLabel* lbl_Msg;
    QLabel* lbl_Hidden;
    QWidget* img_Logo;
    QPushButton* cmd_Exit;
    int keyPresses = 0; // key presses that reached the keyboard dialog's text box

private:
    void ask();
    void logIn();
    void weigh();
};
