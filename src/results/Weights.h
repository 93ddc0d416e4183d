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

    void SetValues();
    bool isChanged() const;
    bool Weight_Assigned(const QVariant& vWeight);
    bool Save_Weight(const QVariant& Emp_Num);

    // The screening record's operations, which a weight has no use for.
    QString Rating_Strings(const QString& sType) const;
    QString Get_Rating_String(const QString& sField) const;
    int Field_Value_Get(const QString& sField) const;
    void Field_Value_Set(const QString& sField, int iValue);

    // What the laboratory keeps of a weight text: its first five characters, blanks trimmed.
    static QString storedText(const QString& weight);

private:
    QString sqlWeight() const;

    db::dbModule& db;
    core::Session& session;
    core::Dialogs& dialogs;
    QString m_Test_Group;
    QString m_dflt_Weight;
    QString m_Weight;
    QString m_Stored_Weight;
    QString m_Test_Action;
};

} // namespace ws::results
