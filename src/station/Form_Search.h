#pragma once

#include "core/Dialogs.h"

#include <QDialog>
#include <QTimer>

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;

namespace ws::ui { class TouchLabel; }

namespace ws::station {

struct Services;

// The modal search form, made once and opened again for every search: the operator types a
// work-order number on the number pad to find the rack that holds it, or picks one of the racks
// waiting for the test group. In the "PREV" and "NEXT" modes it steps through the same list by
// itself, one second after it opens.
class Form_Search : public QDialog {
public:
    static constexpr int WorkOrderDigits = 8;
    static constexpr int StepDelayMs = 1000;

    explicit Form_Search(Services& run, QWidget* parent = nullptr);

    // Shows the form modally for the request and answers what was chosen.
    core::SearchResult Choose(const core::SearchRequest& request);

    // Set by the caller before Form_Load.
    QString sMode; // "FIND", "PREV" or "NEXT"; "FIND" when empty
    bool bFind = false;
    QString sPreset; // a rack description to select; PREV and NEXT then take it instead of stepping
    // Read by the caller once the form has closed.
    QString sRack;
    qint16 iIndex = -1;
    QString sWorkOrder;
    bool bSampleFound = false;
    int iListCount = 0;
    int iListPlace = -1;

    // Takes the request's fields and loads the form.
    void Open(const core::SearchRequest& request);
    core::SearchResult result() const;

    void Form_Load();
    // False when the list could not be read (its error has been shown).
    bool Fill_List(const QString& rackDesc);
    void lbl_no_Click(int Index);
    void lbl_Clear_Click();
    void lbl_Go_Click();
    void lst_os_DblClick();
    void lbl_getRack_Click();
    void lbl_Refresh_Click();
    void lbl_exit_Click();
    void Timer1_Timer();
    void Form_Unload();

    void done(int result) override;

    QLineEdit* txt_wo;
    std::array<ui::TouchLabel*, 10> lbl_no{};
    ui::TouchLabel* lbl_Clear;
    ui::TouchLabel* lbl_Go;
    QListWidget* lst_os;
    ui::TouchLabel* lbl_getRack;
    ui::TouchLabel* lbl_Refresh;
    ui::TouchLabel* lbl_exit;
    QLabel* Image1;
    QTimer Timer1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Whether a sample of the work order waits on the rack shown.
    bool waitsOnRackShown(const QString& number) const;
    void createControls();
    void applyLook();
    QLayout* numberPad();
    ui::TouchLabel* makeButton(const QString& name, const QString& caption, int fontPoints);
    void paintBanner();
    void choose(const QString& description, qint16 index);
    // The list row showing this description, or -1.
    int rowOf(const QString& description) const;
    int mm(double millimetres) const;

    Services& run;
    QString savedState;
};

} // namespace ws::station
