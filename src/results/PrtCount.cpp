/*
 * Sends the particle-count test's writes to the laboratory database as stored-procedure calls
 * built as text: asking for a repeat test, importing counts, and taking an action on the test.
 * Each write goes through runWrite, which shows the not-saved alert when the procedure answers
 * with no row and no error. In debug mode each write reports success at once without touching the
 * database. Only Save_Results copies the answer's status, lab id, code and run number into this
 * object.
 */
#include "results/PrtCount.h"

#include "core/Laboratory.h"
#include "db/dbModule.h"
#include "results/NotSaved.h"
#include "core/SqlText.h"

namespace ws::results {

namespace {

// A value of the call as quoted text: trimmed of blanks, its own quotes doubled.
QString quoted(const QVariant& value)
{
    // Numbers go as text too: a'b with a trailing blank becomes 'a''b', and 12 becomes '12'.
    return QLatin1Char('\'') + core::quoteDoubled(core::trimBlanks(value.toString())) + QLatin1Char('\'');
}

} // namespace

// Holds references only, so the database module, session, dialogs and operator must outlive it.
PrtCount::PrtCount(db::dbModule& db, core::Session& session, core::Dialogs& dialogs, const Operator& oEmployee)
    : db(db)
    , session(session)
    , dialogs(dialogs)
    , oEmployee(oEmployee)
{
}

db::Recordset PrtCount::runWrite(const QString& sql, const QString& what, const QString& sample)
{
    db::Recordset rs = db.Get_Recordset(sql, true);
    // A procedure that ran, said nothing and answered no state of the sample saved nothing.
    if (rs.isOpen() && rs.eof() && rs.errorCount() == 0)
        tellNotSaved(dialogs, what, sample, QStringLiteral("PrtCount"));
    // The recordset is returned as is so each caller reads its own status column; an answer that
    // did not open or carried errors gets no alert here.
    return rs;
}

db::Recordset PrtCount::Get_PC_History(const QVariant&)
{
    return {};
}

bool PrtCount::Redo_Sample(const QVariant& Lab_Number, const QVariant&)
{
    // Debug mode reports success without asking the database.
    if (session.DebugMode)
        return true;
    db::Recordset rs = runWrite(
        QStringLiteral("exec Lab.dbo.labtrack_inserttest  @labnumber = '")
            + core::quoteDoubled(Lab_Number.toString()) + "', "
            + "@labcode = '" + core::LabCode + "', "
            + "@testgrp = 'PrtCount', "
            + "@class = 'REDO', "
            + "@comments = 'Test inserted by technician ("
            + core::quoteDoubled(core::trimBlanks(oEmployee.Full_name)) + ")',"
            + "@return_status = 'Y'",
        QStringLiteral("The repeat particle count"), Lab_Number.toString());
    // Only a STATUS of READY after trimming counts; an empty answer gives false.
    const bool ready =
        !rs.eof() && core::trimBlanks(rs.text(QStringLiteral("STATUS"))) == QLatin1String("READY");
    rs.close();
    return ready;
}

void PrtCount::Save_Results(const QVariant& Lab_Number, qint16 Emp_Num,
                            const QVariant& sample_Volume, const QVariant& PC2,
                            const QVariant& PC5, const QVariant& PC15, const QVariant& PC25,
                            const QVariant& PC50, const QVariant& PC100, const QVariant& PC200,
                            const QString&)
{
    // Debug mode marks the object done under the station's laboratory code without writing
    // anything.
    if (session.DebugMode) {
        setStatus(QStringLiteral("DONE"));
        setLab_Code(core::LabCode);
        return;
    }
    db::Recordset rs = runWrite(
        QStringLiteral("exec Lab.dbo.import_PC002 @labnumber = ") + quoted(Lab_Number) + ", "
            + "@instrumentid = 'PC002', "
            + "@filename = 'USER_INTERFACE', "
            + "@labcode = '" + core::LabCode + "', "
            + "@method = 'ISO4406', "
            + "@sampleVolume = " + quoted(sample_Volume) + ", "
            + "@factorVolume = 1, "
            + "@pc2m = " + quoted(PC2) + ", "
            + "@pc5m = " + quoted(PC5) + ", "
            + "@pc15m = " + quoted(PC15) + ", "
            + "@pc25m = " + quoted(PC25) + ", "
            + "@pc50m = " + quoted(PC50) + ", "
            + "@pc100m = " + quoted(PC100) + ", "
            + "@pc200m = " + quoted(PC200) + ", "
            + "@empnum = " + QString::number(Emp_Num) + ", "
            + "@test = 'N' ",
        QStringLiteral("The particle count"), Lab_Number.toString());
    // Cleared before the answer is read, so an empty answer leaves it false while status, lab id,
    // code and run number keep their earlier values.
    m_saveOk = false;
    if (!rs.eof()) {
        m_saveOk = rs.text(QStringLiteral("STATUS")) == QLatin1String("DONE");
        setStatus(rs.text(QStringLiteral("STATUS")));
        setLab_Id(rs.text(QStringLiteral("LAB_ID")));
        setLab_Code(rs.text(QStringLiteral("LAB_CODE")));
        setRun_no(qint16(rs.field(QStringLiteral("RUN_NO")).toInt()));
    }
    rs.close();
}

bool PrtCount::Remove_Sample(const QVariant& Lab_Number, const QVariant& Action)
{
    if (session.DebugMode)
        return true;
    // The employee number comes from the logged-in operator here, whereas Save_Results takes it as
    // an argument.
    db::Recordset rs = runWrite(
        QStringLiteral("exec lab.dbo.labtrack_testaction @labnumber = '")
            + core::quoteDoubled(Lab_Number.toString()) + "', "
            + "@empnum = " + QString::number(oEmployee.Emp_Num) + ", "
            + "@labcode = '" + core::LabCode + "', "
            + "@testgrp = 'PrtCount', "
            + "@testaction = '" + core::quoteDoubled(Action.toString()) + "' ",
        QStringLiteral("The particle-count test action"), Lab_Number.toString());
    // Success is a LAB_STATUS of exactly DONE; an empty answer gives false.
    const bool done = !rs.eof() && rs.text(QStringLiteral("LAB_STATUS")) == QLatin1String("DONE");
    rs.close();
    return done;
}

} // namespace ws::results
