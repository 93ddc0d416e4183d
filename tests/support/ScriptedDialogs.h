#pragma once

#include "core/Dialogs.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ws::support {

// Dialogs for tests and scripted runs: answers come from queues filled beforehand, and every
// message and question asked is recorded in order.
class ScriptedDialogs : public core::Dialogs {
public:
    void alert(const QString& sMessage, core::Verdict verdict = core::Verdict::None) override;
    int yesNo(const QString& sMessage, int iAlignment = 0, int iFontSize = 0,
              core::Verdict verdict = core::Verdict::None) override;
    core::KeyInputResult keyInput(const QString& prompt, bool masked) override;
    QString weightRedo(const QString& sSample) override;
    QString tbnInstrument() override;
    core::SearchResult search(const core::SearchRequest& request) override;
    // Recorded only: the messages and questions that follow are recorded as before.
    void leaveScreen() override { screenLeft = true; }

    // Answers given in order; when a queue is empty, yesNo answers 2, keyInput cancels and
    // weightRedo and tbnInstrument answer "".
    QList<int> yesNoAnswers;
    QList<core::KeyInputResult> keyInputAnswers;
    QStringList weightRedoAnswers;
    QStringList tbnInstrumentAnswers;
    // Plays the search form (a test may run the real one); unset, every search is left without
    // a choice.
    std::function<core::SearchResult(const core::SearchRequest&)> searchForm;

    // Called as each message is shown, before the operator could close it.
    std::function<void(const QString&)> onAlert;

    QStringList alerts;
    QStringList questions;
    // The verdict each message and question was shown with, in the same order.
    QList<core::Verdict> alertVerdicts;
    QList<core::Verdict> questionVerdicts;
    QStringList prompts;
    int weightRedoAsked = 0;
    QStringList weightRedoSamples;
    int tbnInstrumentAsked = 0;
    QList<core::SearchRequest> searches;
    bool screenLeft = false;
};

} // namespace ws::support
