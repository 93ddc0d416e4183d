#pragma once

#include "platform/Clock.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

namespace ws::tds {

// Failed logins and refused connections, shared by the sessions' threads. Each failed login
// goes to the server's log with its time, the client's address and the name it gave (never the
// password); an address that keeps failing is refused at once for a while, longer with every
// further failure, so that passwords cannot be tried at speed and no place is held for it.
// Connections refused for other reasons are noted once a minute per address, with the number
// of those not noted since.
class LoginGuard {
public:
    using Log = std::function<void(const QString& line)>;

    static constexpr int FREE_FAILURES = 5;     // within a minute, before the address is refused
    static constexpr qint64 DELAY_STEP_MS = 1000; // how much longer for every further failure
    static constexpr qint64 LONGEST_DELAY_MS = 30000;

    LoginGuard(Log log, std::shared_ptr<const platform::Clock> clock);

    // Notes a failed login; answers for how long the address is now refused, in milliseconds.
    qint64 failed(const QString& address, const QString& userName);
    // Whether connections from the address are refused now, for its failed logins.
    bool isRefused(const QString& address);
    // Notes a connection refused or closed for `reason` (a sentence without its full stop).
    void refused(const QString& address, const QString& reason);

private:
    void forgetOldFailures(qint64 now);

    struct Notes {
        qint64 lastNoted = 0;
        int unnoted = 0;
    };

    Log log;
    std::shared_ptr<const platform::Clock> clock;
    QMutex mutex;
    QHash<QString, QList<qint64>> recentFailures; // ticks of the last minute's failures, by address
    QHash<QString, qint64> refusedUntil;          // tick until which an address is refused
    QHash<QString, Notes> notes;                  // the last minute's notes of refusals, by address
};

} // namespace ws::tds
