#pragma once

#include "core/Dialogs.h"

#include <QStringList>

namespace ws::overview {

// The dialogs of a program with nobody at a screen: a message is kept for whoever reads the
// messages next (the overview page says what the database answered), and a question, a keyboard
// or a choice is left without an answer.
class CollectedMessages : public core::Dialogs {
public:
    void alert(const QString& sMessage, core::Verdict verdict = core::Verdict::None) override;
    int yesNo(const QString& sMessage, int iAlignment = 0, int iFontSize = 0,
              core::Verdict verdict = core::Verdict::None) override;
    core::KeyInputResult keyInput(const QString& prompt, bool masked) override;
    QString weightRedo(const QString& sSample) override;
    QString tbnInstrument() override;
    core::SearchResult search(const core::SearchRequest& request) override;
    void leaveScreen() override;

    // The messages kept since the last call, joined by blank lines; "" when there were none.
    QString take();

private:
    QStringList messages;
};

} // namespace ws::overview
