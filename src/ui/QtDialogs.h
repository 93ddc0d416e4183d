#pragma once

#include "core/Dialogs.h"

#include <functional>

namespace ws::core { struct Session; }
namespace ws::platform { class Clock; }

namespace ws::ui {

struct Palette;

// The dialogs as the operator sees them: each call shows its form modally over the active window
// and reads the answer back from the form's fields once it has closed.
class QtDialogs : public core::Dialogs {
public:
    QtDialogs(core::Session& session, const Palette& colours, const platform::Clock& clock);

    void alert(const QString& sMessage, core::Verdict verdict = core::Verdict::None) override;
    int yesNo(const QString& sMessage, int iAlignment = 0, int iFontSize = 0,
              core::Verdict verdict = core::Verdict::None) override;
    core::KeyInputResult keyInput(const QString& prompt, bool masked) override;
    QString weightRedo(const QString& sSample) override;
    QString tbnInstrument() override;
    core::SearchResult search(const core::SearchRequest& request) override;
    void leaveScreen() override { screenLeft = true; }

    // The search, the re-weigh choice and the TBN titrator choice live with the station's forms,
    // which install them here; until then each ends as if the operator had left it without a choice.
    struct StationForms {
        std::function<core::SearchResult(const core::SearchRequest&)> search;
        std::function<QString(const QString& sSample)> weightRedo;
        std::function<QString()> tbnInstrument;
    };
    void setStationForms(StationForms forms) { stationForms = std::move(forms); }

private:
    core::Session& session;
    const Palette& colours;
    const platform::Clock& clock;
    StationForms stationForms;
    bool screenLeft = false;
};

} // namespace ws::ui
