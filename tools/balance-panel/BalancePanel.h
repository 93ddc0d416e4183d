#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace ws::balance {
class SimulatorLink;
}

namespace ws::balancepanel {

// The balance control window of training and demonstrations: puts the standard weights and sample
// bottles on a running balance-sim, tares, switches it off, makes its reading unstable or its
// replies errors, and shows what it is sending to the station.
class BalancePanel : public QWidget {
public:
    static constexpr int PollMs = 250;
    // Scatter of an unstable reading, grams.
    static constexpr double UnstableNoise = 0.3;

    explicit BalancePanel(const QString& socketPath, QWidget* parent = nullptr);

private:
    QPushButton* addButton(const QString& name, const QString& caption);
    QWidget* standardsRow();
    QWidget* sampleBox();
    QWidget* balanceBox();

    void place(double grams);
    void remove();
    void setUnstable(bool on);
    void setSettle(double seconds);
    void setSwitchedOff(bool off);
    void setErrorReply(int index);
    void setSampleGrams(double grams);
    void poll();
    void command(const QString& text);
    void ask(const QString& command, std::function<void(const QString& reply)> show);
    void showReply(const QString& reply);
    void showLost(const QString& reason);

    balance::SimulatorLink* link;
    QLabel* lbl_Sending;
    QLabel* lbl_Status;
    QLabel* lbl_Reply;
    QDoubleSpinBox* spn_Sample;
    QSlider* sld_Sample;
    QDoubleSpinBox* spn_Settle;
    QCheckBox* chk_Unstable;
    QCheckBox* chk_Off;
    QComboBox* cmb_Error;
    QTimer* pollTimer;
    double placed = 0.0;
};

} // namespace ws::balancepanel
