#pragma once

#include "platform/Clock.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

namespace ws::tds {

// Failed logins: each goes to the server's log with its time, the client's address and the
// name it gave (never the password), and an address that keeps failing is answered ever more
// slowly, so that passwords cannot be tried at speed. Shared by the sessions' threads.
class LoginGuard {
public:
    using Log = std::function<void(const QString& line)>;

    static constexpr int FREE_FAILURES = 5;     // within a minute, before refusals slow down
    static constexpr qint64 DELAY_STEP_MS = 1000; // added for every further failure
    static constexpr qint64 LONGEST_DELAY_MS = 30000;

    LoginGuard(Log log, std::shared_ptr<const platform::Clock> clock);

    // Notes a failed login and answers how long its refusal waits, in milliseconds.
    qint64 failed(const QString& address, const QString& userName);

private:
    Log log;
    std::shared_ptr<const platform::Clock> clock;
    QMutex mutex;
    QHash<QString, QList<qint64>> recentFailures; // ticks of the last minute's failures, by address
};

} // namespace ws::tds
