#pragma once

#include "ui/PanelDialog.h"

class QLabel;

namespace ws::platform { class Clock; }

namespace ws::ui {

class TouchLabel;

// The yes/no question: iResult is 6 for yes, 7 for no and 2 when the question is left without an
// answer. The station's state is idle while it is up and is given back when it closes.
class Form_AlertYesNo : public PanelDialog {
public:
    static constexpr qint16 Yes = 6;
    static constexpr qint16 No = 7;
    static constexpr qint16 Left = 2;

    Form_AlertYesNo(core::Session& session, const Palette& colours, const platform::Clock& clock,
                    QWidget* parent = nullptr);

    QString sMessage;
    qint16 iResult = Left;
    qint16 iAlignment = 0; // 0 left, 1 right, 2 centre
    qint16 iFontSize = 0;  // 0 means 14

    void Form_Load();
    void lbl_Yes_Click();
    void lbl_No_Click();
    void lbl_Exit_Click();
    void Form_Unload();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(qint16 result);

    const platform::Clock& clock;
    QString savedState;
    QLabel* lbl_Message;
    TouchLabel* lbl_Yes;
    TouchLabel* lbl_No;
    TouchLabel* lbl_Exit;
};

} // namespace ws::ui
