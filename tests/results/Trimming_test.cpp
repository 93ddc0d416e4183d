/*
 * Checks that values with a tab or line break at an edge reach the scripted database with those
 * characters kept, while plain spaces at the edges are dropped and single quotes are doubled.
 * RecordsOnScript builds a Screen or PrtCount record on one ScriptedDb, gives it a lab id, lab
 * code and run number, then hands it to a lambda. Each EdgeCase lambda makes one call, and the
 * test requires exactly one recorded statement that contains the case's expected fragment. A last
 * test shows that a lab id keeping a tab is refused before anything is sent.
 */
#include "results/PrtCount.h"
#include "results/Screen.h"
#include "results/Weights.h"

#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ws::results;

namespace {

// Records of a sample on a scripted database; the statements they send are recorded.
struct RecordsOnScript : ::testing::Test {
    ws::support::ScriptedDb lab;
    // The leading space and trailing tab of the name let the repeat-test case show that only the
    // space is dropped: it expects "(Ann\t)'".
    Operator oEmployee{QStringLiteral("SCREENING"), 42, QStringLiteral("VELMOR"), QStringLiteral(" Ann\t")};

    // Every record gets the same identity before the call under test, so the statements differ
    // only in the value the case sets.
    void identify(TestResult& rec)
    {
        rec.setLab_Id(QStringLiteral("1234"));
        rec.setLab_Code(QStringLiteral("VELMOR"));
        rec.setRun_no(1);
    }
    void screen(const std::function<void(Screen&)>& call)
    {
        Screen rec(lab.db, lab.dialogs);
        identify(rec);
        call(rec);
    }
    void particleCount(const std::function<void(PrtCount&)>& call)
    {
        PrtCount rec(lab.db, lab.session, lab.dialogs, oEmployee);
        identify(rec);
        call(rec);
    }
};

// A value with a tab or line break at an edge, and the part of the statement that carries it.
struct EdgeCase {
    const char* name;
    std::function<void(RecordsOnScript&)> send;
    QString sent;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each sent text is matched as a substring of the single statement, so it holds only the fragment
// around the value.
const EdgeCase edgeCases[] = {
    {"laboratory code of the screening query",
     [](RecordsOnScript& t) {
         t.screen([](Screen& rec) {
             // From " \tVEL'MOR\n" the expected fragment keeps the tab and the trailing newline,
             // drops the leading space and doubles the inner quote.
             rec.setLab_Code(QStringLiteral(" \tVEL'MOR\n"));
             rec.Get_Current_Results();
         });
     },
     "@labcode = '\tVEL''MOR\n', "},
    {"screening rating",
     [](RecordsOnScript& t) {
         t.screen([](Screen& rec) {
             rec.setSilt(QStringLiteral(" LIGHT\t"));
             rec.Save_Screen(42, QStringLiteral("SCREENING"));
         });
     },
     "@silt = 'LIGHT\t' , "},
    {"screening test action",
     [](RecordsOnScript& t) {
         t.screen([](Screen& rec) {
             rec.setTest_Action(QStringLiteral("\r\nSKIP "));
             // Silt gets a plain value here, so the only edge characters in the statement come
             // from the test action.
             rec.setSilt(QStringLiteral("LIGHT"));
             rec.Save_Screen(42, QStringLiteral("SCREENING"));
         });
     },
     "@testAction = '\r\nSKIP'"},
    {"particle count",
     [](RecordsOnScript& t) {
         t.particleCount([](PrtCount& rec) {
             // Only the second count carries edge characters; its leading newline stays and its
             // trailing space goes, giving '\n1200'.
             rec.Save_Results(QStringLiteral("123456"), 42, QStringLiteral("10"), QStringLiteral("\n1200 "),
                              QStringLiteral("300"), QStringLiteral("40"), QString(), QString(), QString(),
                              QString(), QString());
         });
     },
     "@pc2m = '\n1200', "},
    {"technician's name of a repeat test",
     [](RecordsOnScript& t) {
         t.particleCount([](PrtCount& rec) { rec.Redo_Sample(QStringLiteral("123456"), QVariant()); });
     },
     "(Ann\t)'"},
};

class ValuesAtTheEdge : public RecordsOnScript, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ValuesAtTheEdge, ReachTheDatabaseAsTheyAre)
{
    GetParam().send(*this);
    // ASSERT ends the test on any other count, so first() below is never called on an empty list.
    ASSERT_EQ(lab.factory.statements.size(), 1);
    EXPECT_TRUE(lab.factory.statements.first().contains(GetParam().sent)) << lab.factory.statements.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, ValuesAtTheEdge, ::testing::ValuesIn(edgeCases));

TEST_F(RecordsOnScript, ALabIdWithATabIsNotAWholeNumber)
{
    lab.session.Curr_TestGroup = QStringLiteral("KF");
    Weights rec(lab.db, lab.session, lab.dialogs);
    // The alert quotes "77\t": the leading space is dropped and the tab kept, and the value is
    // then refused as a whole number.
    rec.setLab_Id(QStringLiteral(" 77\t"));
    ASSERT_TRUE(rec.Weight_Assigned(QStringLiteral("12.3456")));
    EXPECT_FALSE(rec.Save_Weight(42));
    EXPECT_TRUE(lab.factory.statements.isEmpty());
    EXPECT_EQ(lab.dialogs.alerts,
              QStringList{"The lab id \"77\t\" is not a whole number, so nothing was sent to the database."});
}

} // namespace
