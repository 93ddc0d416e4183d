#pragma once

#include "ui/PanelDialog.h"
#include "weighing/StableReadingWait.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QStackedLayout;

namespace ws::balance { class ScaleObj; }
namespace ws::ui { class TouchLabel; }

namespace ws::station {

struct Services;

// The wait for a stable weight after save: a window over the weighing form that does not block
// it, drawing the stable-reading wait. The reading that ends the wait is handed over once with
// stableWeight(), and the owner closes the window (closing it then is no cancel). What keeps the balance from weighing (silence, an
// error reply, another unit than grams) is said in the window while it waits.
// Cancel, or closing the window before a reading was handed over, emits cancelled(): nothing is
// saved and the owner gives the operator the forms back. The owner may disable itself while the
// window is up: the window stays usable, as it is the operator's one way out.
class Form_StableResult : public ui::PanelDialog {
    Q_OBJECT
public:
    // Shown while a stable weight is awaited, here and in the verification.
    static const QString WaitText;

    // stationCode is asked on each load: "PQM" shows the PQM picture, anything else the scale.
    Form_StableResult(Services& services, balance::ScaleObj& scale,
                      std::function<QString()> stationCode, QWidget* owner);

    // For a sample: the weight its re-weigh removed ("" when not known), or none when it is
    // weighed for the first time. Said under the sample's name.
    void setRemovedWeight(const std::optional<QString>& weight) { removedWeight = weight; }

    void Form_Load();
    // One look at the balance, as the wait takes one every StableReadingWait::LookMs.
    void Timer1_Timer();
    void cmd_Cancel_Click();

    void reject() override;

signals:
    void stableWeight(const QString& weight);
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showReading(const QString& weight);
    void showState();
    // The sample or standard the wait is for: the window may cover its cell.
    QString itemText() const;

    QPointer<balance::ScaleObj> scale;
    std::function<QString()> stationCode;
    std::optional<QString> removedWeight;
    bool handedOver = false;
    weighing::StableReadingWait wait;
    QLabel* img_Scale;
    QLabel* img_PQM;
    QStackedLayout* pictures;
    QLabel* lbl_Item;
    QLabel* lbl_Wait;
    QLabel* lbl_Reading;
    ui::TouchLabel* cmd_Cancel;
};

} // namespace ws::station
