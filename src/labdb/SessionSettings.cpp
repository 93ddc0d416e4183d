/*
 * Checks SET options against a fixed table of accepted values and keeps the two options that
 * change behaviour. check throws the server's error for anything not in the table at the value
 * given. apply does no checking of its own and only updates noCount and lockTimeoutMs, so it
 * relies on check having passed first.
 */
#include "labdb/SessionSettings.h"

#include "labdb/SqlError.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace ws::labdb {

namespace {

// A value that is any whole number the option allows.
const QString AnyNumber = QStringLiteral("#");

// Every option of the server's SET statement, with the values this server takes (upper case).
const QHash<QString, QStringList>& options()
{
    // An option listed with no values is known but never accepted, so it raises 40510 rather than
    // 195.
    static const QHash<QString, QStringList> known = {
        {"NOCOUNT", {"ON", "OFF"}},
        {"LOCK_TIMEOUT", {AnyNumber}},
        {"TEXTSIZE", {AnyNumber}},
        {"ANSI_NULLS", {"ON"}},
        {"ANSI_WARNINGS", {"ON"}},
        {"ANSI_PADDING", {"ON"}},
        {"ANSI_NULL_DFLT_ON", {"ON"}},
        {"CONCAT_NULL_YIELDS_NULL", {"ON"}},
        {"ARITHABORT", {"ON"}},
        {"QUOTED_IDENTIFIER", {"ON"}},
        {"IMPLICIT_TRANSACTIONS", {"OFF"}},
        {"CURSOR_CLOSE_ON_COMMIT", {"OFF"}},
        {"TRANSACTION ISOLATION LEVEL", {"READ COMMITTED"}},
        {"LANGUAGE", {"US_ENGLISH"}},
        {"DATEFORMAT", {"MDY"}},
        {"DATEFIRST", {"7"}},
        {"ROWCOUNT", {"0"}},
        {"DEADLOCK_PRIORITY", {"NORMAL", "0"}},
        {"QUERY_GOVERNOR_COST_LIMIT", {"0"}},
        {"ANSI_DEFAULTS", {}},
        {"ANSI_NULL_DFLT_OFF", {}},
        {"ARITHIGNORE", {}},
        {"CONTEXT_INFO", {}},
        {"FIPS_FLAGGER", {}},
        {"FMTONLY", {}},
        {"FORCEPLAN", {}},
        {"IDENTITY_INSERT", {}},
        {"NOEXEC", {}},
        {"NUMERIC_ROUNDABORT", {}},
        {"OFFSETS", {}},
        {"PARSEONLY", {}},
        {"REMOTE_PROC_TRANSACTIONS", {}},
        {"SHOWPLAN_ALL", {}},
        {"SHOWPLAN_TEXT", {}},
        {"SHOWPLAN_XML", {}},
        {"STATISTICS IO", {}},
        {"STATISTICS PROFILE", {}},
        {"STATISTICS TIME", {}},
        {"STATISTICS XML", {}},
        {"XACT_ABORT", {}},
    };
    return known;
}

bool isWholeNumber(const QString& value)
{
    bool whole = false;
    value.toLongLong(&whole);
    return whole;
}

} // namespace

void SessionSettings::check(const QString& option, const QString& value)
{
    // Names are looked up in upper case, so a multi-word option has to arrive spelled as keyed,
    // e.g. "TRANSACTION ISOLATION LEVEL" with single spaces.
    const QString name = option.toUpper();
    const auto found = options().constFind(name);
    if (found == options().constEnd())
        throw SqlError(195, QStringLiteral("'%1' is not a recognized SET option.").arg(option));
    const QString given = value.toUpper();
    // A lock time-out is -1 (no limit of its own) or more.
    const bool number = found->contains(AnyNumber) && isWholeNumber(value)
        && (name != QLatin1String("LOCK_TIMEOUT") || value.toLongLong() >= -1);
    // Values are compared in upper case, so "on" matches "ON".
    const bool taken = found->contains(given) || number;
    if (!taken)
        throw SqlError(40510, QStringLiteral("Statement 'SET %1 %2' is not supported in this version of SQL Server.")
                                  .arg(name, given));
}

void SessionSettings::apply(const QString& option, const QString& value)
{
    const QString name = option.toUpper();
    // Any NOCOUNT value other than ON turns it off; the other options accepted by check leave no
    // state.
    if (name == QLatin1String("NOCOUNT"))
        noCount = value.toUpper() == QLatin1String("ON");
    else if (name == QLatin1String("LOCK_TIMEOUT"))
        lockTimeoutMs = int(std::min<qlonglong>(value.toLongLong(), std::numeric_limits<int>::max()));
}

} // namespace ws::labdb
