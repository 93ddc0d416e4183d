/*
 * Counts failed logins per address within a sliding minute, turns the excess into a growing
 * refusal time, and limits refusal notes to one log line per address per minute. All state is
 * under one mutex and measured in clock ticks.
 */
#include "tds/LoginGuard.h"

#include "tds/Login7.h"

#include <QMutexLocker>

namespace ws::tds {

namespace {

constexpr qint64 WindowMs = 60000;
constexpr qint64 ForgetNotesMs = 10 * WindowMs;

} // namespace

LoginGuard::LoginGuard(Log log, std::shared_ptr<const platform::Clock> clock)
    : log(std::move(log))
    , clock(std::move(clock))
{
}

void LoginGuard::forgetOldFailures(qint64 now)
{
    for (auto it = recentFailures.begin(); it != recentFailures.end();) {
        // Failures a minute old or older are dropped, and then addresses left with none. Expired
        // refusals go too. This happens only when a login fails.
        it->removeIf([now](qint64 at) { return now - at >= WindowMs; });
        it = it->isEmpty() ? recentFailures.erase(it) : std::next(it);
    }
    refusedUntil.removeIf([now](const auto& entry) { return entry.value() <= now; });
}

qint64 LoginGuard::failed(const QString& address, const QString& userName)
{
    const QMutexLocker locker(&mutex);
    const qint64 now = clock->tickMs();
    forgetOldFailures(now);
    QList<qint64>& failures = recentFailures[address];
    failures.append(now);
    log(QStringLiteral("%1 Login failed from %2 for user '%3'.")
            .arg(clock->now().toString(Qt::ISODateWithMs), address, Login7::shown(userName)));
    // The sixth failure within a minute gives (6 − 5) × 1000 = 1000 ms, the seventh 2000 ms. From
    // the 35th failure on, the delay stays at 30000 ms.
    const qint64 delay
        = std::min(std::max<qint64>(failures.size() - FREE_FAILURES, 0) * DELAY_STEP_MS, LONGEST_DELAY_MS);
    // The latest failure's end time replaces the earlier one.
    if (delay > 0)
        refusedUntil.insert(address, now + delay);
    return delay;
}

bool LoginGuard::isRefused(const QString& address)
{
    const QMutexLocker locker(&mutex);
    // An address with no entry reads as 0, so it is not refused.
    return refusedUntil.value(address) > clock->tickMs();
}

void LoginGuard::refused(const QString& address, const QString& reason)
{
    const QMutexLocker locker(&mutex);
    const qint64 now = clock->tickMs();
    // A count left unsaid is said at the address's next note, or forgotten after a while.
    notes.removeIf([now](const auto& entry) { return now - entry.value().lastNoted >= ForgetNotesMs; });
    const auto earlier = notes.constFind(address);
    // Within a minute of the last logged note, the refusal is only counted.
    if (earlier != notes.constEnd() && now - earlier->lastNoted < WindowMs) {
        ++notes[address].unnoted;
        return;
    }
    // For example, refusals at 0 s, 20 s, 40 s and 70 s: the first is logged, the next two are
    // counted, and the last is logged with "(and 2 more since the last note)" before the count
    // resets.
    const int unnoted = earlier != notes.constEnd() ? earlier->unnoted : 0;
    log(QStringLiteral("%1 Refused a connection from %2: %3%4.")
            .arg(clock->now().toString(Qt::ISODateWithMs), address, reason,
                 unnoted > 0 ? QStringLiteral(" (and %1 more since the last note)").arg(unnoted) : QString()));
    notes.insert(address, Notes{now, 0});
}

} // namespace ws::tds
