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
    // A save that changes no row leaves a half-done one as it was.
    const Outcome unchanged = m_Outcome == Outcome::HalfDone ? Outcome::HalfDone : Outcome::NotSaved;
    m_Outcome = unchanged;
    if (session.DebugMode) {
        // Nothing is sent: the weight is only marked as it would be written, even when cleared.
        m_Weight = QStringLiteral(" '") + core::trimBlanks(m_Weight).left(5) + QStringLiteral("' ");
        m_dflt_Weight = m_Weight;
        setStatus(QStringLiteral("DONE"));
        m_Outcome = Outcome::Saved;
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
    {
        const db::dbModule::HeldErrors errors(db);
        if (!db.Exec_SQL(resultUpdate, true, &changed)) {
            // Unanswered, it may have been stored; sent again, it does no harm.
            if (db.lastCallUnanswered()) {
                m_Outcome = Outcome::Unknown;
                m_Sent_Weight = stored;
            }
            tellResultRowFailure(removesWeight, errors.text());
            return false;
        }
        // A warning on a write that was done is shown; the write counts.
        core::Show_Alert(dialogs, errors.text());
    }
    // No open run of the test took the weight (completed, another run, no such test). A count
    // the database does not give is not held against the save.
    if (changed == 0) {
        tellNotSaved(dialogs, QStringLiteral("The weight"), sampleName(), testGroup);
        return false;
    }

    // From here the result row holds what was sent.
    m_Sent_Weight = stored;
    m_Sent_Group = testGroup;
    m_Outcome = Outcome::HalfDone;
    const db::dbModule::HeldErrors errors(db);
    if (!db.Exec_SQL(trackingUpdate(testGroup), true)) {
        // Both updates may be sent again: the next save finishes what this one began.
        tellTrackingFailure(removesWeight, errors.text());
        return false;
    }
    core::Show_Alert(dialogs, errors.text());

    setStatus(removesWeight ? QStringLiteral("READY") : QStringLiteral("DONE"));
    m_dflt_Weight = m_Weight;
    m_Stored_Weight = stored;
    m_Sent_Weight.clear();
    m_Outcome = Outcome::Saved;
    return true;
}

void Weights::tellResultRowFailure(bool removesWeight, const QString& databaseText)
{
    const QString sample = sampleName();
    QString sentence;
    if (db.lastCallUnanswered())
        sentence = removesWeight
            ? QStringLiteral("The laboratory database did not answer, so the weight stored for sample %1 may or "
                             "may not be removed.")
            : QStringLiteral("The laboratory database did not answer, so the weight of sample %1 may or may not "
                             "be stored. Touch Save again to store it for certain.");
    else
        sentence = removesWeight ? QStringLiteral("The weight stored for sample %1 was not removed.")
                                 : QStringLiteral("The weight of sample %1 was not stored.");
    tellFailure(sentence.arg(sample), databaseText);
}

void Weights::tellTrackingFailure(bool removesWeight, const QString& databaseText)
{
    const QString state = db.lastCallUnanswered()
        ? QStringLiteral("but the laboratory database did not answer whether the sample's tracking row was "
                         "updated.")
        : QStringLiteral("but the sample's tracking row was not updated.");
    const QString sentence = removesWeight
        ? QStringLiteral("The weight stored for sample %1 is removed from the %2 results, %3")
        : QStringLiteral("The weight of sample %1 is stored in the %2 results, %3 Touch Save again to finish "
                         "the save.");
    tellFailure(sentence.arg(sampleName(), m_Sent_Group, state), databaseText);
}

// The tracking row keeps a weight already there, so changing no row is no failure.
QString Weights::trackingUpdate(const QString& testGroup) const
{
    return QStringLiteral("update lab.dbo.lab_tracking ")
        + "set    weight = " + m_Weight + " "
        + "where  lab_id = " + core::trimBlanks(Lab_Id()) + " "
        + "and    test_group = '" + core::quoteDoubled(testGroup) + "' "
        + "and    status = 'READY' "
        + "and    isNumeric(weight) = 0 ";
}

bool Weights::Finish_Save()
{
    if (m_Outcome != Outcome::HalfDone)
        return m_Outcome == Outcome::Saved;
    const db::dbModule::HeldErrors errors(db);
    // The test group shown may have changed since: the save finishes in its own.
    if (db.Exec_SQL(trackingUpdate(m_Sent_Group), true)) {
        core::Show_Alert(dialogs, errors.text());
        setStatus(m_Weight == QLatin1String(" null ") ? QStringLiteral("READY") : QStringLiteral("DONE"));
        m_dflt_Weight = m_Weight;
        m_Stored_Weight = m_Sent_Weight;
        m_Sent_Weight.clear();
        m_Outcome = Outcome::Saved;
        return true;
    }
    tellFailure(QStringLiteral("Sample %1 is left half-done: its weight %2 g is stored in the %3 results, but its "
                               "tracking row may not hold it. Open the sample again and re-weigh it to finish it.")
                    .arg(sampleName(), m_Sent_Weight, m_Sent_Group),
                errors.text());
    return false;
}

QString Weights::sampleName() const
{
    const QString desc = core::trimBlanks(m_Sample_Desc);
    return desc.isEmpty() ? core::trimBlanks(Lab_Id()) : desc;
}

void Weights::tellFailure(const QString& sentence, const QString& databaseText)
{
    core::Show_Alert(dialogs, databaseText.isEmpty() ? sentence : sentence + QStringLiteral("\r\n\r\n") + databaseText);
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
