#pragma once

#include "station/JournalEvents.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace ws::balance { class ScaleObj; }
namespace ws::racks { class RackPositions; }
namespace ws::results { class Weights; }
namespace ws::ui { class TouchLabel; }

namespace ws::station {

class Form_StableResult;
class Station;

// The weighing form: the live weight, one button per test group with samples to weigh, the
// standard-weight buttons, tare and save. It owns the balance driver for the whole run and
// carries one weighing from the selection of a sample to the saved weight.
class Form_Test : public QWidget {
    Q_OBJECT
public:
    static constexpr int TestGroupSlots = 8;

    explicit Form_Test(Station& station, QWidget* parent = nullptr);
    ~Form_Test() override;

    balance::ScaleObj* oScale() const { return scale; }

    // Start-up and the operations the other forms call.
    void Form_Load();
    void Init();
    void User_Login();
    // The operator's session has ended: no test group is shown, tare and save are off.
    void User_Logout();
    void After_Login();
    void do_Check();
    bool Rack_Refresh(bool bIsStartUp);
    void Rack_OnClick();
    void Quick_Show(int Index);
    void Quick_Hide() {}
    bool OpenBatch(const QString& Mode);
    bool Process_Sample(int Index, const QVariant& sSampleId, const QString& sStatus);
    void Save_Weight(const QString& strWeight);
    // Before the rack is left: a save whose result row holds the weight but whose tracking row
    // was not updated is finished, or the technician is told that the sample is left half-done.
    void finishHalfDoneSave();
    void Nav_Start() { navigating = true; }
    void Nav_End() { navigating = false; }
    bool AllSaved() const { return false; }
    int Save_Results() const { return 0; }
    void Hibernate() {}
    void ReActivate() {}

    // Event handlers.
    void img_TG_Click(int Index);
    void img_Batch_Click();
    void img_refresh_Click();
    void img_tare_Click();
    void img_Reset_Click();
    void img_std_Click(int Index);
    void img_save_Click();
    // The live weight; also takes the balance's error replies, which show instead of a weight.
    void oScale_WeightOnChange(const QString& sData);
    void Timer1_Timer();
    // Every second: a balance that has gone quiet no longer shows its last weight as if live.
    void tmr_Reading_Timer();

    void Load_TestGroups();
    void Load_Active_Batch();
    void Show_Std_Buttons(bool on);
    void Set_Buttons(bool bEnable, int Index);
    void Layout_Screen();

    // The test group whose button was chosen last.
    QString shownTestGroup() const { return shownGroup; }
    // The stable-weight window while it waits, else null.
    Form_StableResult* stableResult() const { return waiting; }

    QLabel* img_Weight;
    QLabel* lbl_Weight;
    // The live weight's unit and whether it is stable, or that there is no reading.
    QLabel* lbl_WeightState;
    // Says that today's verification is missing while it is.
    QLabel* lbl_Verification;
    ui::TouchLabel* img_Reset;
    ui::TouchLabel* img_tare;
    ui::TouchLabel* img_save;
    ui::TouchLabel* img_Batch;
    ui::TouchLabel* img_refresh;
    std::array<ui::TouchLabel*, TestGroupSlots> img_TG{};
    std::array<ui::TouchLabel*, TestGroupSlots> lbl_tg{};
    std::array<ui::TouchLabel*, TestGroupSlots> lbl_count{};
    std::array<ui::TouchLabel*, 2> img_std{};
    QCheckBox* chk_debug;
    QFrame* frame_debug;
    QLineEdit* txt_Activity;
    QLabel* lbl_Weight_Type;
    QLabel* lbl_CommPort;
    QLabel* lbl_Response;
    QTimer Timer1;
    QTimer tmr_Reading;

private:
    void createControls();
    void createScale();
    void superviseOrRun();
    bool balanceUsable() const;
    void setLook(ui::TouchLabel* button, const QString& store, int index);
    void setTag(QWidget* control, const QString& tag);
    QString tag(const QWidget* control) const;
    void chooseLook(int chosenSlot);
    void paintGroupSlot(int slot, bool chosen);
    void showReadingState();
    void showVerificationState();
    // One weighing on its way to the database: what it is about and what the balance sent.
    struct Weighing {
        JournalEvents::Work work;
        QString reading;
        QString line;
        int messageMark = 0;
        QString previous;     // a weight stored before, which this one replaced
        bool offerImport = false; // its batch is complete and stored: the import file may be made
        bool verify = false;  // the balance is not verified today: the verification is offered
    };
    // A save left half-done, finished before the rack is left.
    struct HalfDoneSave {
        std::shared_ptr<racks::RackPositions> position;
        int index = -1;
        Weighing weighing;
    };

    // Clears the sample or standard chosen and turns tare and save off.
    void dropSelection();
    // Whether the position chosen (if any) is on the rack shown, held here, for the test group shown.
    bool positionWeighable() const;
    // Whether the balance has passed a verification today (the day may have turned since the
    // sample was opened).
    bool verifiedToday() const;
    // Stores the weighing's weight; answers its outcome for the journal ("" when nothing was tried).
    QString storeWeighing(Weighing& weighing);
    QString storeSampleWeight(int index, Weighing& weighing);
    // Whether the weight may be stored now: "" when it may, else the weighing's outcome.
    QString checkStoredMeanwhile(int index, results::Weights& weights, Weighing& weighing);
    // A weight is stored: the rack view, the batch and the buttons follow.
    QString weightStored(int index, results::Weights* weights, Weighing& weighing);
    bool saveToBatch(const QString& strWeight);
    void offerImportFile();
    void finishWaiting();
    void setFormsEnabled(bool enabled);
    // Pixels per millimetre of the layout: real millimetres, scaled with the screen.
    double layoutMm() const;
    QSize buttonSize() const;

    Station& station;
    balance::ScaleObj* scale = nullptr;
    Form_StableResult* waiting = nullptr;
    QString instrumentId;
    QString shownGroup;
    QString previousResult;
    // For the wait: the weight a re-weigh of the chosen sample removed ("" when not known), or
    // none when the sample is weighed for the first time.
    std::optional<QString> removedWeight;
    std::optional<HalfDoneSave> halfDone;
    QString weightText; // the form's weight text, carried into the result label and Curr_Weight
    bool navigating = false;
    qint64 scaleStartedMs = 0;
};

} // namespace ws::station
