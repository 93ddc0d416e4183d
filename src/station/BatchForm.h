#pragma once

#include "instruments/Instrument.h"

#include <QColor>
#include <QDialog>
#include <QList>

#include <array>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;

namespace ws::ui { class Shape; class TouchLabel; }

namespace ws::station {


class Station;

// The batch form of one instrument: the positions of its sample changer, where the technician
// puts the sample or standard on the balance, takes it out again, deletes positions, chooses,
// starts or renames the batch, and exports it as the instrument's import file.
class BatchForm : public QDialog {
    Q_OBJECT
public:
    static const QColor EmptyColour;
    static const QColor BlankColour;
    static const QColor StandardColour;
    static const QColor SampleColour;

    BatchForm(Station& station, const instruments::Instrument& instrument, QWidget* parent = nullptr);

    static std::unique_ptr<BatchForm> Form_Batch_TAN(Station& station, QWidget* parent = nullptr);
    static std::unique_ptr<BatchForm> Form_Batch_TBN(Station& station, QWidget* parent = nullptr);
    static std::unique_ptr<BatchForm> Form_Batch_TBN_2(Station& station, QWidget* parent = nullptr);
    static std::unique_ptr<BatchForm> Form_Batch_KF(Station& station, QWidget* parent = nullptr);
    // The form of a test group (upper-cased, trimmed) and TBN titrator; null when there is none.
    static std::unique_ptr<BatchForm> forTestGroup(Station& station, const QString& group,
                                                   const QString& tbnInstrument, QWidget* parent = nullptr);

    const instruments::Instrument& instrument() const { return machine; }

    int Placed_Index = -1;
    QString Export_Folder;

    void Form_Load();
    void Form_Unload();
    void cbo_Batch_Click();
    void cmd_Batch_Click(int Index);
    void cmd_Append_Click();
    void cmd_Single_Click();
    void cmd_Ok_Click();
    void cmd_save_batch_Click();
    void cmd_saveFile_Click();
    void cmd_switch_Click();
    void cmd_Exit_Click();
    void cmd_saveNow_Click();
    void cmd_woDel_Click();
    void lbl_Sample_Click(int Index);
    // Writes the import file, closes the batch when it is written, and closes the form.
    bool Make_ImportFile();

    int First_Empty_Position() const;
    void Paint_Position(int i, bool selected, bool placed);
    void Refresh_Actions();

    void reject() override;

    QLabel* lbl_Batch;
    QLabel* lbl_RackTitle;
    QLabel* lbl_SelectBatch;
    QComboBox* cbo_Batch;
    std::array<ui::TouchLabel*, 2> cmd_Batch{};
    ui::Shape* shp_SampleID;
    QLabel* lbl_WODesc;
    QLabel* lbl_LabNumber;
    std::array<QFrame*, 2> frame_actions{};
    ui::TouchLabel* cmd_Append;
    ui::TouchLabel* cmd_Single;
    ui::TouchLabel* cmd_Ok;
    ui::TouchLabel* cmd_save_batch;
    ui::TouchLabel* cmd_saveFile;
    ui::TouchLabel* cmd_switch;
    QLabel* lbl_EditHint;
    QLabel* lbl_woDel;
    ui::TouchLabel* cmd_woDel;
    ui::TouchLabel* cmd_saveNow;
    ui::TouchLabel* cmd_Exit;
    QList<ui::Shape*> shp_pos;
    QList<ui::Shape*> shp_wo; // empty on the forms without a second shape per position
    QList<ui::TouchLabel*> lbl_Sample;
    QList<QLabel*> lbl_Num;

private:
    void createControls();
    void createPosition(int i);
    ui::TouchLabel* makeButton(QWidget* parent, const QString& name, const QString& caption);
    void layOut();
    void layOutPositions(const QRect& area);
    void fitTitle(int width);
    void layOutPanel(const QRect& panel);
    void setUp();
    void setUpPosition(int i);
    void Load_Batch_List();
    void Show_Batch_Samples();
    // Tells the operator when the batch on show could not be read; true then.
    bool refusedUnread();
    int indexOfBatch(const QVariant& id) const;
    void showRow(int index, const QString& type, const QString& text);
    void Clear_Positions();
    void Fill_Empty_Positions();
    void Place_Item(int i);
    void Undo_Placement();
    void Set_Placement(int i, const QString& action);
    void forgetPlacement();
    void paint(int i, const QColor& colour);
    void markChosen(int i);
    // The colour of an empty position: its own look for a position left out of the set-up.
    QColor emptyLook(int i) const;
    bool editing() const;
    bool exportOffered() const;
    bool acceptsBatchName(const QString& name);
    int mm(double millimetres) const;

    Station& station;
    const instruments::Instrument& machine;
    bool loading = false;
    bool batchUnread = false; // the last read of the batch on show failed
};

} // namespace ws::station
