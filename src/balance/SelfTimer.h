#pragma once

#include <QObject>
#include <QTimer>

#include <optional>

namespace ws::platform { class Clock; }

namespace ws::balance {

// A periodic timer on the UI thread that tells, in each tick, how many seconds have passed since
// the first tick after the last Reset. Ticks are counted on the monotonic clock, so the count
// never wraps.
class SelfTimer : public QObject {
    Q_OBJECT
public:
    explicit SelfTimer(const platform::Clock& clock, QObject* parent = nullptr);

    bool Enabled() const { return enabled; }
    // Stores the value and restarts the period when the timer is to run.
    void setEnabled(bool value);
    qint32 Interval() const { return interval; }
    // Milliseconds; a negative value is ignored, 0 stops the ticks.
    void setInterval(qint32 value);
    // The next tick reports 0 and counts from there.
    void Reset();

    bool isRunning() const { return ticker.isActive(); }

signals:
    // Seconds since the first tick after the last Reset, to 4 decimals.
    void Timer(double Seconds);

private:
    void Start_Timer();
    void Stop_Timer();
    void onTick();

    const platform::Clock& clock;
    bool enabled = true;
    qint32 interval = 0;
    std::optional<qint64> startMarkMs;
    QTimer ticker;
};

} // namespace ws::balance
