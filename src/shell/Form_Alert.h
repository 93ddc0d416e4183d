#pragma once

#include "shell/PanelDialog.h"

class QLabel;

namespace ws::shell {

class TouchLabel;

// The message dialog: shows sMessage until the operator touches OK or releases Enter.
// While it is up the station counts as idle; closing it makes the station active again.
class Form_Alert : public PanelDialog {
public:
    explicit Form_Alert(Session& session, QWidget* parent = nullptr);

    QString sMessage;

    void Form_Load();
    void lbl_ok_Click();
    void Form_Unload();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QLabel* lbl_Message;
    TouchLabel* lbl_ok;
};

} // namespace ws::shell
