/*
 * Logs an operator in by running the laboratory's password procedure and copying the returned row
 * into the inherited and own fields, and lists the laboratory's employees. Employee_Reset gives
 * the logged-out state used at construction and after a failed login. Both queries filter on
 * Lab_Code.
 */
#include "results/Employee.h"

#include "core/SqlText.h"
#include "db/dbModule.h"

namespace ws::results {

namespace {

// Drops spaces only from the end, so leading spaces and tabs stay part of the password.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

Employee::Employee(db::dbModule& db)
    : db(db)
{
    Employee_Reset();
}

void Employee::Employee_Reset()
{
    Emp_Num = -1;
    isAdmin = false;
    First_Name.clear();
    Last_Name.clear();
    Full_name.clear();
    Password.clear();
    Department.clear();
    // A default Operator carries the station's laboratory code, so a reset returns Lab_Code to it
    // even after another code was set.
    Lab_Code = Operator().Lab_Code;
}

// Password, department, admin flag and laboratory stay as they are.
void Employee::Employee_Refresh()
{
    Emp_Num = -1;
    Full_name.clear();
}

QString Employee::loginText(const QString& vPassword) const
{
    // A password ab'c followed by two blanks is sent as @UserPassword = 'ab''c'.
    return QStringLiteral("exec lab.dbo.validate_password @source = 'Qel', ") + "@UserPassword = '"
        + core::quoteDoubled(withoutTrailingBlanks(vPassword)) + "', " + "@labcode = '"
        + core::quoteDoubled(Lab_Code) + "'";
}

bool Employee::Login(const QString& vPassword)
{
    db::Recordset rs = db.Get_Recordset(loginText(vPassword), true);
    if (rs.eof()) {
        Employee_Reset();
        return false;
    }
    // A row with a null number fails the login but, unlike an empty answer, leaves the fields as
    // they were.
    if (rs.field(QStringLiteral("EMP_NUM")).isNull())
        return false;
    Emp_Num = static_cast<qint16>(rs.field(QStringLiteral("EMP_NUM")).toInt());
    isAdmin = rs.field(QStringLiteral("ISADMIN")).toInt() == 1;
    First_Name = rs.text(QStringLiteral("FIRSTNAME"));
    Last_Name = rs.text(QStringLiteral("LASTNAME"));
    // Both names are trimmed and joined by one space: " Ann" and "Lee  " give "Ann Lee".
    Full_name = First_Name.trimmed() + QLatin1Char(' ') + Last_Name.trimmed();
    Password = vPassword;
    Department = rs.text(QStringLiteral("Qel_Func")).trimmed();
    rs.close();
    return true;
}

db::Recordset Employee::Employee_List(const QVariant& /*Emp_Num*/, const QString& whatDepartment,
                                      bool includeDismissed)
{
    const QString lab = core::quoteDoubled(Lab_Code);
    const QString department = core::quoteDoubled(whatDepartment);
    QString sql = QStringLiteral("select * ") + "from   kavro.dbo.view_employees(nolock) " + "where  lab_code = '"
        + lab + "' ";
    if (!includeDismissed)
        sql += QStringLiteral("and    dismissed = 'N'");
    // With a department named, the result is that department's employees united with every
    // employee of the laboratory named as supervisor of someone in it.
    if (!whatDepartment.isEmpty()) {
        sql += QStringLiteral("and    (func_group is not null and func_group = '") + department + "') " + "union "
            + "select * " + "from   kavro.dbo.view_employees(nolock)" + "where  emp_num in ( "
            + "select  distinct " + "supervisor_id " + "from    kavro.dbo.view_employees(nolock) "
            + "where   lab_code = '" + lab + "' " + "and     (func_group is not null and func_group = '"
            + department + "') ";
        sql += includeDismissed ? QStringLiteral(")") : QStringLiteral("and    dismissed = 'N')");
    }
    sql += QStringLiteral("Order ") + "by    job_desc, " + "full_name ";
    return db.Get_Recordset(sql, true);
}

} // namespace ws::results
