/*
 * Checks that values with a tab, line break or carriage return at an edge reach the statement with
 * only their spaces trimmed: " \tSCALE " is sent as '\tSCALE' and "VELMOR\n " as 'VELMOR\n', while
 * the control characters stay. Each EdgeCase drives one Rack call on a fixture built like
 * RackTest's and names the fragment the single recorded statement must contain.
 */
#include "racks/Rack.h"

#include "platform/ManualClock.h"
#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ws;
using namespace ws::racks;

namespace {

struct RackOnScript : ::testing::Test {
    ws::support::ScriptedDb lab;
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    results::Operator oEmployee{QStringLiteral("SCALE"), 42, QStringLiteral("VELMOR"), QStringLiteral("Ann Lee")};
    Rack rack{lab.db, lab.session, lab.dialogs, clock, oEmployee};
};

// A value with a tab or line break at an edge, and the part of the statement that carries it.
struct EdgeCase {
    const char* name;
    std::function<void(RackOnScript&)> send;
    QString sent;
};

// Prints only the case name, so a failing parameter is reported by name.
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

const EdgeCase edgeCases[] = {
    {"station of an acquisition",
     [](RackOnScript& t) {
         t.rack.setRack_id(QStringLiteral("12"));
         t.oEmployee.Station = QStringLiteral(" \tSCALE ");
         t.rack.Rack_Status_Update(QStringLiteral("GET"));
     },
     "@station = '\tSCALE', "},
    {"laboratory code of the priorities",
     [](RackOnScript& t) { t.rack.Get_Rack_Priority(QStringLiteral("VELMOR\n "), QString()); },
     "labrack.dbo.get_rack_priority 'VELMOR\n' "},
    {"priority of the waiting racks",
     [](RackOnScript& t) { t.rack.Get_Samples(QStringLiteral("KF"), QStringLiteral("\tRUSH ")); },
     "@priority = '\tRUSH'"},
    {"laboratory code of the outstanding counts",
     [](RackOnScript& t) {
         t.rack.setLab_Code(QStringLiteral("\r\nVELMOR"));
         t.rack.Rack_Outstanding_Tests(false);
     },
     "TBL_TestGroup_Count('\r\nVELMOR',null) "},
    {"lab number of a sample search",
     [](RackOnScript& t) { t.rack.Sample_Found(QStringLiteral(" 00101001\t"), QStringLiteral("KF")); },
     "@lab_number = '00101001\t', "},
    {"test group of a rack load",
     [](RackOnScript& t) { t.rack.Rack_Load(QStringLiteral("VEL-KF-0001"), QStringLiteral("\tKF ")); },
     "@test_group = '\tKF', "},
};

class RackValuesAtTheEdge : public RackOnScript, public ::testing::WithParamInterface<EdgeCase> {};

// Exactly one statement must be recorded, so the fragment cannot match a different query.
TEST_P(RackValuesAtTheEdge, ReachTheDatabaseAsTheyAre)
{
    GetParam().send(*this);
    ASSERT_EQ(lab.factory.statements.size(), 1);
    EXPECT_TRUE(lab.factory.statements.first().contains(GetParam().sent)) << lab.factory.statements.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rack, RackValuesAtTheEdge, ::testing::ValuesIn(edgeCases));

} // namespace
