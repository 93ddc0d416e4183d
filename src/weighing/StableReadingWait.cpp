#include "weighing/StableReadingWait.h"

#include "balance/ScaleObj.h"

namespace ws::weighing {

StableReadingWait::StableReadingWait(balance::ScaleObj& scale, QObject* parent)
    : QObject(parent)
    , scale(&scale)
{
    ticks.setInterval(LookMs);
    connect(&ticks, &QTimer::timeout, this, &StableReadingWait::look);
}

void StableReadingWait::start(Accept rule)
{
    stop();
    if (!scale)
        return;
    accept = std::move(rule);
    readingMark = scale->Reading_Count();
    waiting = true;
    // A stable line is taken as it arrives, an error reply is seen as it arrives: after what
    // listened to the balance before the wait began.
    for (const auto change : {&balance::ScaleObj::WeightOnChange, &balance::ScaleObj::FaultOnChange})
        listening.append(connect(scale, change, this, &StableReadingWait::look));
    ticks.start();
}

void StableReadingWait::stop()
{
    waiting = false;
    ticks.stop();
    for (const QMetaObject::Connection& connection : std::as_const(listening))
        disconnect(connection);
    listening.clear();
}

bool StableReadingWait::isSilent() const
{
    return !scale || !scale->Scale_Active();
}

void StableReadingWait::look()
{
    if (!waiting || !scale)
        return;
    scale->Restart_If_Silent();
    emit looked();
    const QString weight = scale->Weight();
    if (!waiting || !scale->Stable_Since(readingMark) || (accept && !accept(weight)))
        return;
    stop();
    emit taken(weight, scale->Weight_Line());
}

} // namespace ws::weighing
