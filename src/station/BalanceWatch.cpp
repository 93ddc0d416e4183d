/*
 * Polls a balance's liveness once a second and journals each change, starting after the balance's
 * first liveness window. The watcher is a child of the scale, so it is destroyed with it. The
 * QPointer to the scale turns null if the scale goes first.
 */
#include "station/BalanceWatch.h"

#include "balance/ScaleObj.h"
#include "journal/JournalEvent.h"
#include "station/JournalEvents.h"

namespace ws::station {

BalanceWatch::BalanceWatch(Services& services, balance::ScaleObj& scale)
    : QObject(&scale)
    , services(services)
    , scale(&scale)
{
    timer.setInterval(IntervalMs);
    connect(&timer, &QTimer::timeout, this, &BalanceWatch::look);
    // A balance just opened has its liveness window to send a first line.
    QTimer::singleShot(balance::ScaleObj::LivenessSeconds * 1000, &timer, qOverload<>(&QTimer::start));
}

void BalanceWatch::look()
{
    // Only a change is journaled. With live true and Scale_Active false, live becomes false and
    // one BalanceSilent entry of "port " plus the port text is written; later silent ticks write
    // nothing.
    if (!scale || scale->Scale_Active() == live)
        return;
    live = !live;
    const QString port = scale->Port().toString();
    JournalEvents(services).event(live ? journal::JournalEvent::BalanceBack : journal::JournalEvent::BalanceSilent,
                                  QStringLiteral("port ") + port);
}

} // namespace ws::station
