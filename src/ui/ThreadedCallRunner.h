#pragma once

#include "core/CallRunner.h"

#include <QObject>
#include <QThreadPool>

namespace ws::core { struct Session; }

namespace ws::ui {

struct Palette;

// Runs each database attempt on a worker thread while the screen goes on painting. A quick answer
// shows nothing; a slow one shows the waiting panel with the attempt, and from the second attempt
// on its Cancel. Until the answer is in (or the cancelled attempt has stopped), the operator's
// touches elsewhere are not taken and the screen's timers are held (they tick again afterwards),
// so nothing can start a second database call or a save in the meantime.
class ThreadedCallRunner : public QObject, public core::CallRunner {
public:
    // An answer within this time (a frame) is waited for without turning the event loop.
    static constexpr int QuietMs = 16;

    ThreadedCallRunner(core::Session& session, const Palette& colours, int panelDelayMs = 400);

    bool run(const std::function<void()>& work, int attempt, int attempts,
             const std::function<void()>& cancel) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::Session& session;
    const Palette& colours;
    int panelDelayMs;
    QObject* panelTimer = nullptr;
    QThreadPool worker;
};

} // namespace ws::ui
