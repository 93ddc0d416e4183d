#pragma once

#include "ui/PanelDialog.h"
#include "weighing/StableReadingWait.h"
#include "weighing/Verification.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

class QEventLoop;
class QFrame;
class QLabel;

namespace ws::balance { class ScaleObj; }
namespace ws::weighing { class VerificationRecord; }
namespace ws::ui { class TouchLabel; }

namespace ws::station {

struct Services;

// The balance verification's screen: it draws the verification's steps and what each standard
// read, and waits for the stable reading the next step needs. Shown modally. While it is open StdCheck_Open is set, so the weighing form leaves its weight
// label (which shows "VERIFYING") alone.
class Form_StdCheck : public ui::PanelDialog {
public:
    static constexpr int TimerMs = 500;

    // showWeight writes the weighing form's weight label.
    Form_StdCheck(Services& services, balance::ScaleObj& scale, weighing::VerificationRecord& record,
                  std::function<void(const QString&)> showWeight, QWidget* parent = nullptr);
    ~Form_StdCheck() override;

    void Form_Load();
    void Form_Unload();
    // Index 1 goes forward (capturing the weight of the step left), 0 goes back.
    void cmdAction_Click(int Index);
    void cmdTare_Click();
    void cmdClose_Click();
    void Timer1_Timer();

    void done(int result) override;
    // The values taken and the Tare button: the outcome told over the screen leaves them in view.
    QRect keptInView() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Show_Step();
    // Waits for a stable numeric reading and checks it; false when the wait ended without one
    // (the screen closed), in which case this object may be gone.
    bool Capture_Check(int index);
    void Evaluate();
    // The live reading, and the values taken so far against their nominal weight and tolerance.
    void showReading();
    void showCaptured();
    QString capturedLine(int index) const;

    Services& services;
    QPointer<balance::ScaleObj> scale;
    std::function<void(const QString&)> showWeight;
    weighing::Verification verification;
    weighing::StableReadingWait wait;
    bool loaded = false;
    QEventLoop* captureLoop = nullptr;

    QTimer Timer1;
    QLabel* lblTitle;
    QLabel* lblInfo;
    QLabel* lblStatus;
    QLabel* lblReading;
    QLabel* lblCaptured;
    QFrame* FrameTare;
    ui::TouchLabel* cmdTare;
    QLabel* lblTare;
    QFrame* FrameButtons;
    std::array<ui::TouchLabel*, 2> cmdAction;
    ui::TouchLabel* cmdClose;
};

} // namespace ws::station
