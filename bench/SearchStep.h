#pragma once

// The search form as a measurement meets it: opened for the request without being shown, and in
// the PREV and NEXT modes its step taken at once instead of after its one-second wait.
#include "station/Form_Search.h"
#include "station/Station.h"
#include "support/ScriptedDialogs.h"

inline void answerSearchesAtOnce(ws::support::ScriptedDialogs& dialogs, ws::station::Station& station)
{
    dialogs.searchForm = [&station](const ws::core::SearchRequest& request) {
        ws::station::Form_Search& form = station.search();
        form.Open(request);
        if (form.Timer1.isActive())
            form.Timer1_Timer();
        return form.result();
    };
}
