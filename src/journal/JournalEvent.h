#pragma once

#include <QString>

namespace ws::journal {

// The events of the weighing journal, as they stand in its "event" field (docs/journal.md).
struct JournalEvent {
    static inline const QString Weighing = QStringLiteral("weighing");
    static inline const QString VerificationStep = QStringLiteral("verification step");
    static inline const QString Verification = QStringLiteral("verification");
    static inline const QString Login = QStringLiteral("login");
    static inline const QString Logout = QStringLiteral("logout");
    static inline const QString Sleep = QStringLiteral("sleep");
    static inline const QString ProgramEnd = QStringLiteral("program end");
    static inline const QString RackTaken = QStringLiteral("rack taken");
    static inline const QString RackGivenBack = QStringLiteral("rack given back");
    // The rack was taken by another station in the same name: it was left to it, not given back.
    static inline const QString RackTakenOver = QStringLiteral("rack taken over");
    static inline const QString BalanceSilent = QStringLiteral("balance silent");
    static inline const QString BalanceBack = QStringLiteral("balance back");

    // The standard weights of a verification, as the station names them.
    static inline const QString Standards[3] = {QStringLiteral("2g"), QStringLiteral("10g"), QStringLiteral("100g")};
    static constexpr double Nominals[3] = {2, 10, 100};
};

} // namespace ws::journal
