#pragma once

#include "ui/PanelDialog.h"

class QLabel;

namespace ws::ui {
class TouchLabel;
}

namespace ws::station {

// What to do with a sample that already has a weight: sAction is "APPEND" (the previous result
// stays on show), "REWEIGH", or "" when the choice is cancelled or left. The answer is kept
// after the dialog has closed until it is shown again.
class Form_WeightRedo : public ui::PanelDialog {
public:
    Form_WeightRedo(core::Session& session, const ui::Palette& colours, QWidget* parent = nullptr);

    // Asks over the active window what to do with the sample described, and answers sAction.
    static QString Choose(core::Session& session, const ui::Palette& colours, const QString& sample);

    QString sAction;
    // The sample the choice is about and its stored weight, shown above the choice.
    QString sSample;

    void Form_Load();
    void lbl_Append_Click();
    void lbl_ReWeigh_Click();
    void lbl_Cancel_Click();
    void lbl_Exit_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QString& action);

    QLabel* img_redoWeight;
    QLabel* lbl_Sample;
    QLabel* lbl_Message;
    ui::TouchLabel* lbl_Append;
    ui::TouchLabel* lbl_ReWeigh;
    ui::TouchLabel* lbl_Cancel;
    ui::TouchLabel* lbl_Exit;
};

} // namespace ws::station
