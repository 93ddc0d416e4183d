#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QLabel;

namespace ws::ui { class Shape; class TouchLabel; }

namespace ws::station {

class Station;

// The rack view: the current rack as a grid of twenty touch cells in five rows of four, its
// description, date and status, paging between the waiting racks of the test group, the
// priority icons, save and exit. Touching any part of a cell opens its sample for weighing.
class Form_Rack : public QWidget {
    Q_OBJECT
public:
    static constexpr int Positions = 20;
    static constexpr int Columns = 4;
    static constexpr int Rows = 5;
    static constexpr int Gap = 15;
    // Heights around the panel, in millimetres: the rack labels, the priority icons' row, the
    // buttons below.
    static constexpr double LabelsMm = 15;
    static constexpr double IconsMm = 14;
    static constexpr double ButtonMm = 16;

    explicit Form_Rack(Station& station, QWidget* parent = nullptr);

    int Cell_Width = 0;
    int Cell_Height = 0;

    void Form_Load();
    void Resize_Rack(int Left = 0, int Top = 0);
    void Show_Rack();
    void Init_Rack_Position(int Index);
    QColor Get_Pos_Color(int Index, bool back, const QString& status, const QString& priority, int runNo) const;
    void Rack_Pos_Activate(int Index);
    void Rack_Pos_DeActivate(int Index);
    void bttn_Nav_Click(int Index);
    void Get_Racks(int Index, const QString& sRackName);
    int Get_Next_Rack_Position(int LastPos) const;
    void Reset_Interface();

    void lbl_Sample_Click(int Index);
    void Open_Sample_Position(const QString& labNumber);
    void Refresh_Priority();
    void Find_Priority_Racks(const QString& sPriority);
    void img_Priority_Click();
    void Save_bttn_toggle(bool isOn);
    void img_save_Click();
    bool Requires_saving();
    void img_Exit_Click();
    void lbl_Exit_Click();
    void lbl_status_update();

    // Makes the cells as large as the area beside the weighing form allows.
    void fitCells(const QSize& available);
    // The panel shows whether the rack on it is held here.
    void showHold();

    ui::Shape* shp_rackPanel;
    ui::Shape* shp_holder;
    std::array<ui::Shape*, Positions> shp_sample{};
    std::array<ui::TouchLabel*, Positions> lbl_sample{};
    std::array<ui::TouchLabel*, Positions> lbl_Info{};
    std::array<ui::TouchLabel*, Positions> lbl_Result{};
    // The position's priority in words (RUSH, CRITICAL, URGENT, RETEST), besides its border colour.
    std::array<ui::TouchLabel*, Positions> lbl_Priority{};
    std::array<ui::TouchLabel*, Positions> img_sample_status_screen{};
    std::array<ui::TouchLabel*, Positions> img_sample_status_water{};
    std::array<ui::TouchLabel*, Positions> img_sample_status_picture{};
    QLabel* lbl_rackDesc;
    QLabel* lbl_RackDate;
    QLabel* lbl_RackStatus;
    std::array<ui::TouchLabel*, 3> bttn_Nav{};
    ui::TouchLabel* img_Priority;
    ui::TouchLabel* img_retest;
    ui::TouchLabel* img_rush;
    ui::TouchLabel* img_urgent;
    ui::TouchLabel* img_critical;
    ui::TouchLabel* img_save;
    ui::TouchLabel* img_Exit;
    ui::TouchLabel* lbl_Exit;
    QLabel* img_ptr;
    ui::Shape* shp_ActiveWO;
    QLabel* lbl_ActiveWo;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createCell(int i);
    // Pixels per millimetre of the layout: real millimetres, scaled with the screen.
    double layoutMm() const;
    // The cell texts' point size: a tenth of the width a cell has in its 115:90 proportion.
    int cellPoints() const;
    void showPriorityWord(int Index, const QString& status, const QString& priority, int runNo);
    void layOutCell(int i, const QRect& cell);
    void layOutControls(const QRect& panel, int Left, int Top);
    void drawProgress(int Index, const QString& status, bool doPicture);
    ui::TouchLabel* priorityIcon(const QString& name) const;
    void setIconLook(ui::TouchLabel* icon, bool on);
    void setSaveLook(bool on);
    void showNavigation(int place, int count);
    bool takeRack();
    QString setStatus(const QString& text);

    Station& station;
    std::array<int, 4> prioritySlots{};
    ui::TouchLabel* priorityOn = nullptr;
    QColor Active_BackColor;
    // The rack shown was given back when another was asked for, and no other rack came instead.
    bool givenBack = false;
};

} // namespace ws::station
