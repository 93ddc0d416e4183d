/*
 * Runs the employee record against the demo laboratory: each demo password must log in only its
 * own employee, both as the text loginText builds, run directly, and through Login. A refusal
 * leaves Emp_Num at -1 and raises no alert. Employee_List is checked for the order of employee
 * numbers it answers, by department and with or without dismissed staff.
 */
#include "results/Employee.h"

#include "support/DemoLabTest.h"

using ws::results::Employee;

namespace {

// The employee record on the demo laboratory.
class EmployeeOnLabDb : public ws::support::DemoLabTest {
protected:
    Employee employee{db};
};

struct LoginCase {
    const char* password;
    int empNum; // 0: refused
};

class DemoPasswords : public EmployeeOnLabDb, public ::testing::WithParamInterface<LoginCase> {};

// The login text must answer the five listed columns and one row exactly when the password belongs
// to an employee.
TEST_P(DemoPasswords, LogInOnlyTheirEmployee)
{
    const QString password = QString::fromUtf8(GetParam().password);
    const ws::labdb::ResultTable answer = rows(employee.loginText(password));
    EXPECT_EQ(answer.columns, (QStringList{"EMP_NUM", "ISADMIN", "FIRSTNAME", "LASTNAME", "Qel_Func"}));
    EXPECT_EQ(answer.rows.size(), GetParam().empNum ? 1 : 0);

    EXPECT_EQ(employee.Login(password), GetParam().empNum != 0);
    EXPECT_EQ(employee.Emp_Num, GetParam().empNum ? GetParam().empNum : -1);
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
}

// Only an exact password logs in: blanks and letter case count, a quote stays part of the
// password, and an empty one is refused.
INSTANTIATE_TEST_SUITE_P(Demo, DemoPasswords,
                         ::testing::Values(LoginCase{"ann-scale-1", 1001}, LoginCase{"ben-scale-2", 1002},
                                           LoginCase{"cleo-admin-3", 1003}, LoginCase{"dana-super-4", 1004},
                                           LoginCase{"emil-manager-5", 1005},
                                           LoginCase{"frank-gone-6", 0},    // dismissed
                                           LoginCase{"gina-other-7", 0},    // another laboratory
                                           LoginCase{" ann-scale-1", 0},    // a leading blank belongs to it
                                           LoginCase{"ANN-SCALE-1", 0},     // case counts
                                           LoginCase{"x' or '1'='1", 0},    // quotes are data
                                           LoginCase{"", 0}));

TEST_F(EmployeeOnLabDb, ALoginTakesTheOperatorsNameRightsAndDepartment)
{
    ASSERT_TRUE(employee.Login(QStringLiteral("cleo-admin-3")));
    EXPECT_TRUE(employee.isAdmin);
    EXPECT_EQ(employee.First_Name, "Cleo");
    EXPECT_EQ(employee.Last_Name, "Keller");
    EXPECT_EQ(employee.Full_name, "Cleo Keller");
    EXPECT_EQ(employee.Department, "QA");
}

struct ListCase {
    const char* department;
    bool includeDismissed;
    QStringList empNums; // in the order answered
};

class EmployeeLists : public EmployeeOnLabDb, public ::testing::WithParamInterface<ListCase> {};

TEST_P(EmployeeLists, NameTheDepartmentAndItsSupervisorsInJobAndNameOrder)
{
    const ListCase& c = GetParam();
    // An empty department lists every department; employee 1006 appears only when dismissed staff
    // are included.
    ws::db::Recordset list = employee.Employee_List(QVariant(), QString::fromLatin1(c.department), c.includeDismissed);
    EXPECT_TRUE(list.hasField(QStringLiteral("FULL_NAME")));
    EXPECT_EQ(column(std::move(list), QStringLiteral("EMP_NUM")), c.empNums);
}

INSTANTIATE_TEST_SUITE_P(Variants, EmployeeLists,
                         ::testing::Values(ListCase{"", false, {"1003", "1005", "1004", "1001", "1002"}},
                                           ListCase{"", true, {"1003", "1005", "1004", "1001", "1002", "1006"}},
                                           ListCase{"LAB", false, {"1005", "1004", "1001", "1002"}},
                                           ListCase{"LAB", true, {"1005", "1004", "1001", "1002", "1006"}},
                                           ListCase{"QA", false, {"1003", "1005"}}));

} // namespace
