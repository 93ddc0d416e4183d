#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

namespace ws::balance { class ScaleObj; }

namespace ws::weighing {

// The wait for a fresh stable reading: it ends with the first stable reading in grams that the
// balance sends after the wait began, never with one sent before the operator asked. It looks at
// every line as it arrives and every LookMs besides; a balance gone quiet is started again while
// the wait goes on (an adapter unplugged and plugged back has had its port closed). A further rule
// may refuse a reading: the wait then goes on.
class StableReadingWait : public QObject {
    Q_OBJECT
public:
    static constexpr int LookMs = 100;
    // Whether a stable reading may end the wait.
    using Accept = std::function<bool(const QString& weight)>;

    explicit StableReadingWait(balance::ScaleObj& scale, QObject* parent = nullptr);

    // Begins a wait from the balance's next reading on.
    void start(Accept accept = {});
    // Ends a wait without a reading.
    void stop();
    bool isWaiting() const { return waiting; }
    // True while the balance sends nothing: no reading can end the wait.
    bool isSilent() const;
    // One look at the balance: looked(), then taken() when the reading ends the wait.
    void look();

signals:
    // What the balance shows may have changed.
    void looked();
    // The reading that ended the wait, and the balance's line it came in.
    void taken(const QString& weight, const QString& line);

private:
    QPointer<balance::ScaleObj> scale;
    Accept accept;
    bool waiting = false;
    quint64 readingMark = 0;
    QTimer ticks;
    QList<QMetaObject::Connection> listening;
};

} // namespace ws::weighing
