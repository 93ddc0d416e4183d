#pragma once

#include "ui/PanelDialog.h"

#include <array>

class QLabel;

namespace ws::ui {
class TouchLabel;
}

namespace ws::station {

// The choice between the two TBN titrators: sInstrument is the tag of the pressed button,
// "TI002" (Mettler) or "TI003" (Metrohm), or "" when the choice is cancelled or left.
class Form_TBN_Instrument : public ui::PanelDialog {
public:
    Form_TBN_Instrument(core::Session& session, const ui::Palette& colours, QWidget* parent = nullptr);

    // Asks over the active window which titrator runs the batch, and answers sInstrument.
    static QString Choose(core::Session& session, const ui::Palette& colours);

    QString sInstrument;

    void Form_Load();
    void cmd_Instrument_Click(int Index);

    QLabel* lbl_Message;
    std::array<ui::TouchLabel*, 3> cmd_Instrument{};

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace ws::station
