#pragma once

#include "ui/PanelDialog.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

class QEventLoop;
class QFrame;
class QLabel;

namespace ws::balance { class ScaleObj; }
namespace ws::batches { class Batch; }
namespace ws::ui { class TouchLabel; }

namespace ws::station {

struct Services;

// The balance verification: four steps lead the operator through an empty pan and the 2 g, 10 g
// and 100 g standards; a stable reading of each is checked against the tolerances of
// "Software.ini" (section "weight tolerance"). A passed check is recorded with
// Batch::Save_Check; a failed one is never recorded and may be run again.
//
// Shown modally. While it is open StdCheck_Open is set, so the weighing form leaves its weight
// label (which shows "VERIFYING") alone.
class Form_StdCheck : public ui::PanelDialog {
public:
    static constexpr int TimerMs = 500;

    // showWeight writes the weighing form's weight label.
    Form_StdCheck(Services& services, balance::ScaleObj& scale, batches::Batch& batch,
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
    static constexpr int Weights = 3;

    void Read_Tolerances();
    void Show_Step();
    // Waits for a stable numeric reading and checks it; false when the wait ended without one
    // (the screen closed), in which case this object may be gone.
    bool Capture_Check(int index);
    void Evaluate();
    QString Result_Text() const;
    // The live reading, and the values taken so far against their nominal weight and tolerance.
    void showReading();
    void showCaptured();
    QString capturedLine(int index) const;

    Services& services;
    QPointer<balance::ScaleObj> scale;
    batches::Batch& batch;
    std::function<void(const QString&)> showWeight;

    qint16 step = 0;
    std::array<QString, Weights> tolerances;
    bool tolerancesValid = false;
    std::array<QString, Weights> measured;
    std::array<QString, Weights> results;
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
