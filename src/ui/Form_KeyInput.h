#pragma once

#include "ui/PanelDialog.h"

#include <QList>

class QLabel;
class QLineEdit;

namespace ws::ui {

class TouchLabel;

// The on-screen keyboard. The caller sets the prompt lbl_Desc (and a password mask), shows it
// modally and reads bOK, bCancel and sInput once it has closed.
class Form_KeyInput : public PanelDialog {
public:
    static constexpr int KeyCount = 53;

    Form_KeyInput(core::Session& session, const Palette& colours, QWidget* parent = nullptr);

    QLabel* const lbl_Desc;
    QLineEdit* const txt_Input;

    QString sInput;
    bool bOK = false;
    bool bCancel = false;

    // "*" shows every typed character as a star; "" shows the text.
    void setPasswordChar(const QString& mask);

    void Form_Load();
    void lbl_Key_Click(int Index);

    // Escape, or closing the window, leaves the keyboard as its Cancel key does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double pixelsPerUnit() const;
    void buildKeys(double scale);
    bool capsOn() const;
    void deleteCharacter();
    void setCaps(const QString& caption, const QString& state);
    void typeCharacter(const QString& word);
    void confirm();
    void cancel();

    QLabel* img_KeyPad;
    QLabel* lbl_CAPS;
    QList<TouchLabel*> lbl_Key;
};

} // namespace ws::ui
