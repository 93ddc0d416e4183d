#include "tds/LoginGuard.h"

#include "tds/Login7.h"

#include <QMutexLocker>

namespace ws::tds {

namespace {

constexpr qint64 WindowMs = 60000;

} // namespace

LoginGuard::LoginGuard(Log log, std::shared_ptr<const platform::Clock> clock)
    : log(std::move(log))
    , clock(std::move(clock))
{
}

qint64 LoginGuard::failed(const QString& address, const QString& userName)
{
    const QMutexLocker locker(&mutex);
    const qint64 now = clock->tickMs();
    for (auto it = recentFailures.begin(); it != recentFailures.end();) {
        it->removeIf([now](qint64 at) { return now - at >= WindowMs; });
        it = it->isEmpty() ? recentFailures.erase(it) : std::next(it);
    }
    QList<qint64>& failures = recentFailures[address];
    failures.append(now);
    log(QStringLiteral("%1 Login failed from %2 for user '%3'.")
            .arg(clock->now().toString(Qt::ISODateWithMs), address, Login7::shown(userName)));
    return std::min(std::max<qint64>(failures.size() - FREE_FAILURES, 0) * DELAY_STEP_MS, LONGEST_DELAY_MS);
}

} // namespace ws::tds
