/*
 * Checks how Employee logs an operator in and lists employees against a ScriptedDb, which keeps
 * each sent statement in factory.statements and serves queued answers in order. Login sends one
 * statement whose text is compared exactly. It then fills the operator fields from the answered
 * row, or resets them when no row comes back. Employee_List is checked only through the select
 * text it builds for each mix of department and dismissed flag.
 */
#include "results/Employee.h"

#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

using ws::results::Employee;
using ws::support::ScriptedDb;

namespace {

struct LoginTextCase {
    const char* name;
    const char* password;
    const char* sent;
};

// Makes gtest print a case by its name instead of dumping its raw fields.
void PrintTo(const LoginTextCase& c, std::ostream* os) { *os << c.name; }

class LoginText : public ::testing::TestWithParam<LoginTextCase> {};

} // namespace

TEST_P(LoginText, IsSentAsTheLaboratoryExpectsIt)
{
    ScriptedDb db;
    // An answer with no rows is queued so the login has an answer to consume; only the sent text
    // matters here.
    db.answer({"EMP_NUM"}, {});
    Employee employee(db.db);
    employee.Login(QString::fromUtf8(GetParam().password));
    EXPECT_EQ(db.factory.statements, QStringList{QString::fromUtf8(GetParam().sent)});
}

// Trailing blanks are dropped but a trailing tab stays, leading blanks stay, and each single quote
// is doubled. The lab code in the text comes from the Employee itself, since none is set.
INSTANTIATE_TEST_SUITE_P(
    Passwords, LoginText,
    ::testing::Values(
        LoginTextCase{"Plain", "ann-scale-1",
                      "exec lab.dbo.validate_password @source = 'Qel', @UserPassword = 'ann-scale-1', @labcode = 'VELMOR'"},
        LoginTextCase{"TrailingBlanksDroppedLeadingKept", "  pw  ",
                      "exec lab.dbo.validate_password @source = 'Qel', @UserPassword = '  pw', @labcode = 'VELMOR'"},
        LoginTextCase{"QuoteDoubled", "x' or '1'='1",
                      "exec lab.dbo.validate_password @source = 'Qel', @UserPassword = 'x'' or ''1''=''1', "
                      "@labcode = 'VELMOR'"},
        LoginTextCase{"TabKept", "pw\t",
                      "exec lab.dbo.validate_password @source = 'Qel', @UserPassword = 'pw\t', @labcode = 'VELMOR'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmployeeLogin, RowFillsTheOperatorAndNoRowResetsEvenTheLaboratory)
{
    ScriptedDb db;
    // One answer is queued per Login call: the first has a row, the second is empty so the second
    // login fails.
    db.answer({"EMP_NUM", "ISADMIN", "FIRSTNAME", "LASTNAME", "Qel_Func"}, {{1003, 1, " Cleo ", "Keller ", " QA "}});
    db.answer({"EMP_NUM"}, {});
    Employee employee(db.db);
    employee.Station = "SCALE";

    ASSERT_TRUE(employee.Login("cleo-admin-3 "));
    EXPECT_EQ(employee.Emp_Num, 1003);
    EXPECT_TRUE(employee.isAdmin);
    // Full_name joins the trimmed first and last names with one blank, so " Cleo " and "Keller "
    // give "Cleo Keller". First_Name keeps the untrimmed value, and Department is the trimmed
    // Qel_Func.
    EXPECT_EQ(employee.Full_name, "Cleo Keller");
    EXPECT_EQ(employee.First_Name, " Cleo ");
    EXPECT_EQ(employee.Department, "QA");
    // The stored password keeps the trailing blank that the sent text drops.
    EXPECT_EQ(employee.Password, "cleo-admin-3 ");

    // Lab_Code is changed before the failing login to show that a failure restores VELMOR while
    // Station survives.
    employee.Lab_Code = "OTHER";
    EXPECT_FALSE(employee.Login("wrong"));
    EXPECT_EQ(employee.Emp_Num, -1);
    EXPECT_EQ(employee.Full_name, "");
    EXPECT_EQ(employee.Lab_Code, "VELMOR");
    EXPECT_EQ(employee.Station, "SCALE");
}

TEST(EmployeeLogin, RowWithoutEmployeeNumberFailsAndChangesNothing)
{
    ScriptedDb db;
    // A row whose EMP_NUM is null fails without the reset that an empty answer causes, so
    // Full_name keeps its earlier value.
    db.answer({"EMP_NUM", "ISADMIN", "FIRSTNAME", "LASTNAME", "Qel_Func"}, {{QVariant(), 0, "A", "B", "C"}});
    Employee employee(db.db);
    employee.Full_name = "Before";
    EXPECT_FALSE(employee.Login("pw"));
    EXPECT_EQ(employee.Full_name, "Before");
}

TEST(EmployeeLogin, DatabaseErrorCountsAsFailed)
{
    ScriptedDb db;
    // fail() makes the next statement fail, and that failure resets Emp_Num to -1 just as an empty
    // answer does.
    db.fail();
    Employee employee(db.db);
    employee.Emp_Num = 1001;
    EXPECT_FALSE(employee.Login("pw"));
    EXPECT_EQ(employee.Emp_Num, -1);
}

TEST(EmployeeList, DepartmentWithSupervisorsAndDismissedVariants)
{
    ScriptedDb db;
    Employee employee(db.db);
    // With the third argument false, the dismissed = 'N' filter is added; with true, it is left
    // out. Each returned query is closed at once, since only its text is checked.
    employee.Employee_List(QVariant(), QString(), false).close();
    employee.Employee_List(QVariant(), QString(), true).close();
    employee.Employee_List(QVariant(), "LAB", false).close();
    employee.Employee_List(QVariant(), "LAB", true).close();
    const QString head = "select * from   kavro.dbo.view_employees(nolock) where  lab_code = 'VELMOR' ";
    const QString order = "Order by    job_desc, full_name ";
    // With a department, the select is unioned with the supervisors of that department's
    // employees. Any dismissed filter is repeated inside the supervisor subquery.
    const QString department = "and    (func_group is not null and func_group = 'LAB') union select * from   "
                               "kavro.dbo.view_employees(nolock)where  emp_num in ( select  distinct supervisor_id "
                               "from    kavro.dbo.view_employees(nolock) where   lab_code = 'VELMOR' and     "
                               "(func_group is not null and func_group = 'LAB') ";
    EXPECT_EQ(db.factory.statements,
              (QStringList{head + "and    dismissed = 'N'" + order, head + order,
                           head + "and    dismissed = 'N'" + department + "and    dismissed = 'N')" + order,
                           head + department + ")" + order}));
}
