#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace ws::balance { class ScaleObj; }

namespace ws::station {

struct Services;

// Journals the balance falling silent and coming back: from the end of the balance's first
// liveness window on, it looks at its liveness once a second and records each change.
class BalanceWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int IntervalMs = 1000;

    BalanceWatch(Services& services, balance::ScaleObj& scale);

    // One look at the balance (the timer's tick).
    void look();

private:
    Services& services;
    QPointer<balance::ScaleObj> scale;
    // Taken as live at the start, so that a balance that never speaks is journaled as silent.
    bool live = true;
    QTimer timer;
};

} // namespace ws::station
