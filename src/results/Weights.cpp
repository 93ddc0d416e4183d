#include "results/Weights.h"

#include "db/dbModule.h"
#include "results/NotSaved.h"
#include "results/SqlValues.h"
#include "core/SqlText.h"
#include "core/commonModule.h"
#include "instruments/Catalogue.h"

namespace ws::results {

Weights::Weights(db::dbModule& db, core::Session& session, core::Dialogs& dialogs)
    : db(db)
    , session(session)
    , dialogs(dialogs)
{
}

void Weights::SetValues()
{
    m_Weight.clear();
}

bool Weights::isChanged() const
{
    return m_Weight != m_dflt_Weight;
}

bool Weights::Weight_Assigned(const QVariant& vWeight)
{
    if (vWeight.isNull())
        return false;
    if (vWeight.toString().isEmpty()) {
        m_Weight.clear();
        return true;
    }
    // Only a number is kept, so white space of any kind around it may go.
    QString s = vWeight.toString().trimmed();
    if (!s.contains(QLatin1Char('g')) && !isNumericText(s))
        return false;
    if (!isNumericText(s))
        s = s.section(QLatin1Char('g'), 0, 0).trimmed();
    if (!isNumericText(s))
        return false;
    if (s.toDouble() > 0) {
        m_Weight = s;
        return true;
    }
    core::Show_Alert(dialogs, QStringLiteral("A negative weight value is not a valid"));
    return false;
}

// The weight as it stands in the statements: five characters at most, between quotes.
QString Weights::sqlWeight() const
{
    if (m_Weight.isEmpty())
        return QStringLiteral(" null ");
    return QStringLiteral(" '") + core::quoteDoubled(storedText(m_Weight)) + QStringLiteral("' ");
}

QString Weights::storedText(const QString& weight)
{
    return core::trimBlanks(weight).left(5);
}

bool Weights::Save_Weight(const QVariant& Emp_Num)
{
    if (session.DebugMode) {
        // Nothing is sent: the weight is only marked as it would be written, even when cleared.
        m_Weight = QStringLiteral(" '") + core::trimBlanks(m_Weight).left(5) + QStringLiteral("' ");
        m_dflt_Weight = m_Weight;
        setStatus(QStringLiteral("DONE"));
        return true;
    }
    if (!isChanged())
        return false;
    const QString empNum = core::trimBlanks(Emp_Num.toString());
    const QString labId = core::trimBlanks(Lab_Id());
    if (!unquotedValuesValid(dialogs, {{QStringLiteral("employee number"), empNum},
                                       {QStringLiteral("lab id"), labId}}))
        return false;

    const QString suffix = instruments::Catalogue::resultTable(session.Curr_TestGroup);
    const bool removesWeight = m_Weight.isEmpty();
    const QString stored = storedText(m_Weight);
    m_Weight = sqlWeight();
    if (suffix.isEmpty())
        return false;

    const QString runNo = QString::number(Run_no());
    const QString testGroup = core::trimBlanks(session.Curr_TestGroup);
    const QString resultUpdate = QStringLiteral("update lab.dbo.testgroup_") + suffix + " "
        + "set    weight = " + m_Weight + ", "
        + "       emp_num = " + empNum + " "
        + "where  lab_id = " + labId + " "
        + "and    run_no = " + runNo + " "
        + "and    date_completed is null ";
    qint64 changed = -1;
    if (!db.Exec_SQL(resultUpdate, true, &changed))
        return false;
    // No open run of the test took the weight (completed, another run, no such test). A count
    // the database does not give is not held against the save.
    if (changed == 0) {
        tellNotSaved(dialogs, QStringLiteral("The weight"), labId, testGroup);
        return false;
    }

    // The tracking row keeps a weight already there, so changing no row is no failure.
    const QString trackingUpdate = QStringLiteral("update lab.dbo.lab_tracking ")
        + "set    weight = " + m_Weight + " "
        + "where  lab_id = " + labId + " "
        + "and    test_group = '" + core::quoteDoubled(testGroup) + "' "
        + "and    status = 'READY' "
        + "and    isNumeric(weight) = 0 ";
    if (!db.Exec_SQL(trackingUpdate, true)) {
        // Both updates may be sent again: the next save finishes what this one began.
        core::Show_Alert(dialogs, QStringLiteral("The weight of sample %1 is in the %2 results, but the sample's "
                                                 "tracking was not updated, so it does not count as weighed yet. "
                                                 "Touch Save again to finish the save.")
                                      .arg(labId, testGroup));
        return false;
    }

    setStatus(removesWeight ? QStringLiteral("READY") : QStringLiteral("DONE"));
    m_dflt_Weight = m_Weight;
    m_Stored_Weight = stored;
    return true;
}

QString Weights::Rating_Strings(const QString&) const
{
    return {};
}

QString Weights::Get_Rating_String(const QString&) const
{
    return {};
}

int Weights::Field_Value_Get(const QString&) const
{
    return 0;
}

void Weights::Field_Value_Set(const QString&, int)
{
}

} // namespace ws::results
