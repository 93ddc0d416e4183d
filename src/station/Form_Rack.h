#pragma once

#include <QColor>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;

namespace ws::ui { class Shape; class TouchLabel; }

namespace ws::station {

class Station;

// The rack view: the current rack as a grid of twenty touch cells in five rows of four, its
// description, date and status, paging between the waiting racks of the test group, the
// priority icons, save and exit. Touching any part of a cell opens its sample for weighing.
// A rack of more than twenty positions is shown twenty at a time: every position keeps its cell
// (lbl_sample(23) is position 23), the grid shows one page of them, and bttn_Page turns the page.
class Form_Rack : public QWidget {
    Q_OBJECT
public:
    // The positions of one page: the cells of the grid.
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
    // Shows the next page of the rack's positions (after the last, the first).
    void bttn_Page_Click();
    // The positions the rack view has cells for: the rack's, and never fewer than a page.
    int positionCount() const;
    int pageShown() const { return page; }

    // Makes the cells as large as the area beside the weighing form allows.
    void fitCells(const QSize& available);
    // The panel shows whether the rack on it is held here.
    void showHold();

    ui::Shape* shp_rackPanel;
    ui::Shape* shp_holder;
    // One cell for each position (never fewer than a page), index = position.
    std::vector<ui::Shape*> shp_sample;
    std::vector<ui::TouchLabel*> lbl_sample;
    std::vector<ui::TouchLabel*> lbl_Info;
    std::vector<ui::TouchLabel*> lbl_Result;
    // The position's priority in words (RUSH, CRITICAL, URGENT, RETEST), besides its border colour.
    std::vector<ui::TouchLabel*> lbl_Priority;
    std::vector<ui::TouchLabel*> img_sample_status_screen;
    std::vector<ui::TouchLabel*> img_sample_status_water;
    std::vector<ui::TouchLabel*> img_sample_status_picture;
    QLabel* lbl_rackDesc;
    QLabel* lbl_RackDate;
    QLabel* lbl_RackStatus;
    // How many positions the rack has: "24 positions".
    QLabel* lbl_Positions;
    ui::TouchLabel* bttn_Page;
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
    // Makes cells, laid out in their places of the grid, up to the rack's positions.
    void addCells(int count);
    // The place of the grid's cell for a position, on the page that holds it.
    QRect cellPlace(int Index) const;
    bool onPageShown(int Index) const;
    void hideCell(int Index);
    void showPage(int Page);
    void showPositionCount();
    void placeDateLine();
    // Pixels per millimetre of the layout: real millimetres, scaled with the screen.
    double layoutMm() const;
    // The cell texts' point size: a tenth of the width a cell has in its 115:90 proportion.
    int cellPoints() const;
    // The cell's texts at their sizes, or smaller where a line of the font is taller than a
    // quarter of the cell (fonts differ in the height of a line).
    void fitCellFonts(const QRect& cell);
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
    int page = 0;
    QFont sampleFont;
    QFont cellTextFont;
};

} // namespace ws::station
