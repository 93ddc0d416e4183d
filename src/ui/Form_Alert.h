#pragma once

#include "ui/PanelDialog.h"

class QLabel;

namespace ws::ui {

class TouchLabel;

// The message dialog: shows sMessage until the operator touches OK or releases Enter.
// While it is up the station counts as idle; closing it makes the station active again.
class Form_Alert : public PanelDialog {
public:
    Form_Alert(core::Session& session, const Palette& colours, QWidget* parent = nullptr);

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

} // namespace ws::ui
