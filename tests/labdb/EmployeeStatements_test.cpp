/*
 * Runs the employee-list and password-login statements against the LabFixture demo data, with
 * helpers that build the SQL text by concatenation. The login cases check that only the exact
 * password of a current employee of the laboratory answers one row. The list cases check which
 * employees come back, and in what order, from the union of department members and their
 * supervisors.
 */
#include "LabFixture.h"

namespace ws::labdb::test {
namespace {

// The employee list query, assembled piece by piece as the operator record builds it.
QString employeeList(const QString& department, bool includeDismissed)
{
    // Some pieces join with no blank between them, such as "(nolock)where" after the union, so the
    // statement is parsed exactly as the record sends it.
    QString sql = QStringLiteral("select * ") + "from   kavro.dbo.view_employees(nolock) " + "where  lab_code = '"
        + "VELMOR" + "' ";
    // Without dismissed employees, the first part keeps only rows whose dismissed flag is 'N'.
    if (!includeDismissed)
        sql += "and    dismissed = 'N'";
    if (!department.isEmpty()) {
        sql += QStringLiteral("and    (func_group is not null and func_group = '") + department + "') " + "union "
            + "select * " + "from   kavro.dbo.view_employees(nolock)" + "where  emp_num in ( " + "select  distinct "
            + "supervisor_id " + "from    kavro.dbo.view_employees(nolock) " + "where   lab_code = '" + "VELMOR" + "' "
            + "and     (func_group is not null and func_group = '" + department + "') ";
        // This closes the supervisor subquery, adding the same dismissed filter inside it when
        // dismissed employees are left out.
        sql += includeDismissed ? QStringLiteral(")") : QStringLiteral("and    dismissed = 'N')");
    }
    return sql + "Order " + "by    job_desc, " + "full_name ";
}

QString login(const QString& password)
{
    // The password goes in as a quoted literal. The quote case doubles its own quotes, so its text
    // is read as a value.
    return QStringLiteral("exec lab.dbo.validate_password @source = 'Qel', ") + "@UserPassword = '" + password + "', "
        + "@labcode = '" + "VELMOR" + "'";
}

struct LoginCase {
    const char* password;
    int empNum; // 0: no row
};

class LoginTest : public LabFixture, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTest, PasswordValidatesOnlyForItsEmployee)
{
    const ResultTable table = rows(login(QString::fromUtf8(GetParam().password)));
    EXPECT_EQ(table.columns, (QStringList{"EMP_NUM", "ISADMIN", "FIRSTNAME", "LASTNAME", "Qel_Func"}));
    // A refused password still answers the five operator columns, only without a row.
    if (GetParam().empNum == 0) {
        EXPECT_TRUE(table.rows.isEmpty());
        return;
    }
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.rows.first().at(0).toInt(), GetParam().empNum);
}

// Passwords are compared exactly. Each current employee matches only their own, and the quoted
// condition is kept as text and matches nothing.
INSTANTIATE_TEST_SUITE_P(DemoPasswords, LoginTest,
                         ::testing::Values(LoginCase{"ann-scale-1", 1001}, LoginCase{"ben-scale-2", 1002},
                                           LoginCase{"cleo-admin-3", 1003}, LoginCase{"dana-super-4", 1004},
                                           LoginCase{"emil-manager-5", 1005},
                                           LoginCase{"frank-gone-6", 0},   // dismissed
                                           LoginCase{"gina-other-7", 0},   // another laboratory
                                           LoginCase{" ann-scale-1", 0},   // a leading blank belongs to it
                                           LoginCase{"ANN-SCALE-1", 0},    // case counts
                                           LoginCase{"x'' or ''1''=''1", 0}, // quotes are data
                                           LoginCase{"", 0}));

TEST_F(LoginTest, AnswersTheOperatorColumns)
{
    const ResultTable table = rows(login(QStringLiteral("cleo-admin-3")));
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(text(table.value(0, "ISADMIN")), "1");
    EXPECT_EQ(text(table.value(0, "FIRSTNAME")), "Cleo");
    EXPECT_EQ(text(table.value(0, "LASTNAME")), "Keller");
    EXPECT_EQ(text(table.value(0, "Qel_Func")), "QA");
}

TEST_F(LoginTest, ClearPasswordsAreNotStored)
{
    // The table is read through the fixture's direct connection, so the values appear as they are
    // kept.
    const ResultTable stored = direct->sql().query(QStringLiteral("SELECT * FROM kavro_employees"));
    for (const QVariantList& row : stored.rows) {
        for (const QVariant& value : row)
            EXPECT_FALSE(value.toString().contains(QLatin1String("scale"))) << value.toString().toStdString();
    }
}

struct ListCase {
    const char* department;
    bool includeDismissed;
    QList<int> empNums; // in the order answered
};

class EmployeeListTest : public LabFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(EmployeeListTest, ListsDepartmentAndSupervisorsInJobAndNameOrder)
{
    const ResultTable table = rows(employeeList(QString::fromLatin1(GetParam().department), GetParam().includeDismissed));
    QList<int> answered;
    for (int r = 0; r < table.rows.size(); ++r)
        answered.append(table.value(r, "EMP_NUM").toInt());
    EXPECT_EQ(answered, GetParam().empNums);
    EXPECT_GE(table.columnIndex("FULL_NAME"), 0);
}

// The order is by job, then full name, so 1003 and 1005 lead. 1006 appears only when dismissed
// employees are included. A department narrows the list to its members and their supervisors, so
// LAB drops 1003 and QA keeps only 1003 and 1005.
INSTANTIATE_TEST_SUITE_P(Variants, EmployeeListTest,
                         ::testing::Values(ListCase{"", false, {1003, 1005, 1004, 1001, 1002}},
                                           ListCase{"", true, {1003, 1005, 1004, 1001, 1002, 1006}},
                                           ListCase{"LAB", false, {1005, 1004, 1001, 1002}},
                                           ListCase{"LAB", true, {1005, 1004, 1001, 1002, 1006}},
                                           ListCase{"QA", false, {1003, 1005}}));

} // namespace
} // namespace ws::labdb::test
