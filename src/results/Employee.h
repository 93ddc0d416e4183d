#pragma once

#include "db/Recordset.h"
#include "results/Operator.h"

namespace ws::db { class dbModule; }

namespace ws::results {

// The operator at the station: who logged in with which password, and the employee list of
// the laboratory. Station keeps its value through a reset.
class Employee : public Operator {
public:
    explicit Employee(db::dbModule& db);

    QString First_Name;
    QString Last_Name;
    bool isAdmin = false;
    QString Password;
    QString Department;
    qint16 Supervisor = 0;
    QString FullName_Supervisor;

    void Employee_Reset();
    void Employee_Refresh();
    // True when the password belongs to an employee of the laboratory; fills the fields then.
    bool Login(const QString& vPassword);
    // The employees of the laboratory, of one department (with their supervisors) when named.
    db::Recordset Employee_List(const QVariant& Emp_Num, const QString& whatDepartment, bool includeDismissed);

    // The statement that checks a password; its quotes are doubled, trailing blanks dropped.
    QString loginText(const QString& vPassword) const;

private:
    db::dbModule& db;
};

} // namespace ws::results
