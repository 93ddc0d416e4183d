#pragma once

#include "ui/PanelDialog.h"

class QLabel;

namespace ws::ui {

// Shown while the station waits for the laboratory database: which attempt is running. It has no
// controls; while it is up, touches on the forms behind it are not taken.
class DatabaseWaitPanel : public PanelDialog {
public:
    DatabaseWaitPanel(core::Session& session, const Palette& colours, int attempt, int attempts,
                      QWidget* parent = nullptr);

    static QString text(int attempt, int attempts);

    QLabel* lbl_Wait;
};

} // namespace ws::ui
