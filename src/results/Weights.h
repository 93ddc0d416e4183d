#pragma once

#include "results/TestResult.h"

#include <QVariant>

namespace ws::db { class dbModule; }
namespace ws::core { class Dialogs; struct Session; }

namespace ws::results {

// The weight of one sample for the test group being weighed: checks a weight text from the
// balance or the keyboard and writes it to the test group's result table and to the tracking row.
class Weights : public TestResult {
public:
    // What became of the last Save_Weight or Finish_Save.
    enum class Outcome {
        Saved,    // both rows hold the weight (or nothing had to be written)
        NotSaved, // nothing was changed: refused before sending, or by the database
        Unknown,  // the result row's write got no answer: it may or may not hold the weight
        HalfDone, // the result row holds the weight, the tracking row may not
    };

    Weights(db::dbModule& db, core::Session& session, core::Dialogs& dialogs);

    QString Test_Group() const { return m_Test_Group; }
    void setTest_Group(const QString& value) { m_Test_Group = value; }
    QString dflt_Weight() const { return m_dflt_Weight; }
    void setDflt_Weight(const QString& value) { m_dflt_Weight = value; }
    QString Weight() const { return m_Weight; }
    void setWeight(const QString& value) { m_Weight = value; }
    // The weight the laboratory holds for this test, as stored (loaded with the rack or saved
    // since); "" when none is stored or the rack's answer did not give it.
    QString Stored_Weight() const { return m_Stored_Weight; }
    void setStored_Weight(const QString& value) { m_Stored_Weight = value; }
    QString Test_Action() const { return m_Test_Action; }
    void setTest_Action(const QString& value) { m_Test_Action = value; }
    // The sample as the technician knows it (its work order); messages name it so.
    QString Sample_Desc() const { return m_Sample_Desc; }
    void setSample_Desc(const QString& value) { m_Sample_Desc = value; }
    // A weight this station sent whose write may have been stored though it was not confirmed
    // (unanswered or half done), as stored; "" when none.
    QString Sent_Weight() const { return m_Sent_Weight; }

    void SetValues();
    bool isChanged() const;
    bool Weight_Assigned(const QVariant& vWeight);
    bool Save_Weight(const QVariant& Emp_Num);
    Outcome Save_Outcome() const { return m_Outcome; }
    // Sends the tracking update of a half-done save again; true when the save is now whole.
    // When it is not, the technician is told which sample is left half-done.
    bool Finish_Save();

    // The screening record's operations, which a weight has no use for.
    QString Rating_Strings(const QString& sType) const;
    QString Get_Rating_String(const QString& sField) const;
    int Field_Value_Get(const QString& sField) const;
    void Field_Value_Set(const QString& sField, int iValue);

    // What the laboratory keeps of a weight text: its first five characters, blanks trimmed.
    static QString storedText(const QString& weight);

private:
    QString sqlWeight() const;
    QString trackingUpdate(const QString& testGroup) const;
    // The sample named in messages: its work order, or its lab id when the rack gave none.
    QString sampleName() const;
    // Tell what became of a write that failed, in one sentence, then the database's text.
    void tellResultRowFailure(bool removesWeight, const QString& databaseText);
    void tellTrackingFailure(bool removesWeight, const QString& databaseText);
    void tellFailure(const QString& sentence, const QString& databaseText);

    db::dbModule& db;
    core::Session& session;
    core::Dialogs& dialogs;
    QString m_Test_Group;
    QString m_dflt_Weight;
    QString m_Weight;
    QString m_Stored_Weight;
    QString m_Test_Action;
    QString m_Sample_Desc;
    QString m_Sent_Weight;
    QString m_Sent_Group;
    Outcome m_Outcome = Outcome::NotSaved;
};

} // namespace ws::results
