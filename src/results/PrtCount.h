#pragma once

#include "db/Recordset.h"
#include "results/Operator.h"
#include "results/TestResult.h"

#include <QVariant>

namespace ws::db { class dbModule; }
namespace ws::core { class Dialogs; struct Session; }

namespace ws::results {

// The particle-count record of one sample: saves counts entered at the station as an import
// of instrument "PC002", orders a repeat test, or records a test action.
class PrtCount : public TestResult {
public:
    PrtCount(db::dbModule& db, core::Session& session, core::Dialogs& dialogs, const Operator& oEmployee);

    bool saveOk() const { return m_saveOk; }
    void setSaveOk(bool value) { m_saveOk = value; }

    db::Recordset Get_PC_History(const QVariant& Lab_Number);
    bool Redo_Sample(const QVariant& Lab_Number, const QVariant& employee_name);
    void Save_Results(const QVariant& Lab_Number, qint16 Emp_Num, const QVariant& sample_Volume,
                      const QVariant& PC2, const QVariant& PC5, const QVariant& PC15,
                      const QVariant& PC25, const QVariant& PC50, const QVariant& PC100,
                      const QVariant& PC200, const QString& Comments);
    bool Remove_Sample(const QVariant& Lab_Number, const QVariant& Action);

private:
    // The first row of a write's answer; an answer without one is told to the operator.
    db::Recordset runWrite(const QString& sql, const QString& what, const QString& sample);

    db::dbModule& db;
    core::Session& session;
    core::Dialogs& dialogs;
    const Operator& oEmployee;
    bool m_saveOk = false;
};

} // namespace ws::results
