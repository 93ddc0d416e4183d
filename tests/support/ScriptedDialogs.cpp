/*
 * Implements each dialog by recording what was asked and taking the answer from the front of its
 * queue, falling back to a fixed answer once the queue is empty. Every recorded list keeps the
 * order of the calls.
 */
#include "support/ScriptedDialogs.h"

namespace ws::support {

void ScriptedDialogs::alert(const QString& sMessage, core::Verdict verdict)
{
    alerts.append(sMessage);
    alertVerdicts.append(verdict);
    // The handler runs after recording, so the message is already in alerts when it looks.
    if (onAlert)
        onAlert(sMessage);
}

int ScriptedDialogs::yesNo(const QString& sMessage, int, int, core::Verdict verdict)
{
    questions.append(sMessage);
    questionVerdicts.append(verdict);
    // Alignment and font size are ignored. For example, with answers {1} the first question gets 1
    // and every later one gets 2.
    return yesNoAnswers.isEmpty() ? 2 : yesNoAnswers.takeFirst();
}

core::KeyInputResult ScriptedDialogs::keyInput(const QString& prompt, bool)
{
    prompts.append(prompt);
    if (keyInputAnswers.isEmpty())
        return core::KeyInputResult{false, true, QString()};
    return keyInputAnswers.takeFirst();
}

QString ScriptedDialogs::weightRedo(const QString& sSample)
{
    ++weightRedoAsked;
    weightRedoSamples.append(sSample);
    return weightRedoAnswers.isEmpty() ? QString() : weightRedoAnswers.takeFirst();
}

QString ScriptedDialogs::tbnInstrument()
{
    ++tbnInstrumentAsked;
    return tbnInstrumentAnswers.isEmpty() ? QString() : tbnInstrumentAnswers.takeFirst();
}

core::SearchResult ScriptedDialogs::search(const core::SearchRequest& request)
{
    searches.append(request);
    // The request is recorded before the form runs, so every search is counted whether or not the
    // form answers it.
    return searchForm ? searchForm(request) : core::SearchResult{};
}

} // namespace ws::support
