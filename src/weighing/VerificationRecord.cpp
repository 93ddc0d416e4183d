/*
 * Writes a verification result row to the laboratory database and then reloads from it whether the
 * instrument still needs a check. The answer is left in the session's StdCheck_Required,
 * Last_Verification_Date and StdCheck_Today fields. Save_Check calls Check_Required only after a
 * successful insert, so the session reflects the new row.
 */
#include "weighing/VerificationRecord.h"

#include "core/Laboratory.h"
#include "core/Session.h"
#include "core/SqlText.h"
#include "db/Recordset.h"
#include "db/dbModule.h"
#include "platform/Clock.h"

namespace ws::weighing {

using core::LabCode;

VerificationRecord::VerificationRecord(db::dbModule& db, core::Session& session, const platform::Clock& clock,
                                       EmployeeNumber empNum)
    : db(db)
    , session(session)
    , clock(clock)
    , empNum(std::move(empNum))
{
}

bool VerificationRecord::Save_Check(const QString& vInstrumentId, const QString& PassFail,
                                    const QString& sResult)
{
    // Text values go through quoteDoubled before they are placed inside quotes; DATE_CREATED comes
    // from the database server's getdate(), not from the station's clock.
    const QString sql = QLatin1String("insert into labrack.dbo.instrument_checkStd (")
        + QLatin1String("       INSTRUMENT_ID, ") + QLatin1String("       LAB_CODE, ")
        + QLatin1String("       DATE_CREATED, ") + QLatin1String("       EMP_NUM, ")
        + QLatin1String("       STATUS, ") + QLatin1String("       RESULT ) ")
        + QLatin1String("values('") + core::quoteDoubled(vInstrumentId) + QLatin1String("', ")
        + QLatin1String("       '") + LabCode + QLatin1String("', ")
        + QLatin1String("       getdate(), ")
        + QLatin1String("       ") + QString::number(empNum()) + QLatin1String(", ")
        + QLatin1String("       '") + core::quoteDoubled(PassFail) + QLatin1String("', ")
        + QLatin1String("       '") + core::quoteDoubled(sResult) + QLatin1String("' )");
    if (!db.Exec_SQL(sql, true))
        return false;
    // Refresh the state for the instrument just verified, so the weighing form stops asking.
    Check_Required(vInstrumentId);
    return true;
}

void VerificationRecord::Check_Required(const QString& vInstrumentId)
{
    const QDateTime now = clock.now();
    // These defaults are set before any query. They stay in force in debug mode or when the
    // procedure returns no row, so the session reads as not required and not done today.
    session.StdCheck_Required = false;
    session.Last_Verification_Date = now.addDays(-7);
    session.StdCheck_Today = false;
    if (session.DebugMode)
        return;
    const QString sql = QLatin1String("exec labrack.dbo.check_standard_required ")
        + QLatin1String("@labcode = '") + LabCode + QLatin1String("', ")
        + QLatin1String("@instrumentId = '") + core::quoteDoubled(vInstrumentId)
        + QLatin1String("'");
    db::Recordset rows = db.Get_Recordset(sql, true);
    if (rows.eof())
        return;
    session.StdCheck_Required = rows.text(QStringLiteral("CHECK_REQUIRED")) == QLatin1String("Y");
    const QDateTime last = rows.date(QStringLiteral("LAST_VERIFICATION_DATE"));
    if (last.isValid())
        session.Last_Verification_Date = last;
    const QDateTime lastCheck = session.Last_Verification_Date.toDateTime();
    // Compares calendar days, not elapsed hours: a check at 06:00, counted at 14:00 the same day,
    // gives 0 and true; one late yesterday gives 1 and false. With no valid date from the
    // database, the default of seven days ago gives 7 and false.
    session.StdCheck_Today = lastCheck.date().daysTo(now.date()) == 0;
    rows.close();
}

} // namespace ws::weighing
