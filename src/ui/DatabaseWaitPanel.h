#pragma once

#include "ui/PanelDialog.h"

#include <functional>

class QLabel;

namespace ws::ui {

class TouchLabel;

// Shown while the station waits for the laboratory database: which attempt is running. From the
// second attempt on it offers Cancel, which asks the database to stop and says so until it has;
// while it is up, touches on the forms behind it are not taken.
class DatabaseWaitPanel : public PanelDialog {
public:
    DatabaseWaitPanel(core::Session& session, const Palette& colours, int attempt, int attempts,
                      std::function<void()> cancel, QWidget* parent = nullptr);

    static QString text(int attempt, int attempts);
    static const QString CancellingText;

    void cmd_Cancel_Click();
    bool cancelled() const { return cancelRequested; }

    QLabel* lbl_Wait;
    TouchLabel* cmd_Cancel;

private:
    std::function<void()> cancel;
    bool cancelRequested = false;
};

} // namespace ws::ui
