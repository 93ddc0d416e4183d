/*
 * Checks that the laboratory procedures refuse bad screening and particle-count writes, that the
 * refusal text reaches the operator as one alert, and that the refused record keeps its identity.
 * Each case builds a record on the demo laboratory and identifies it as sample 5001 through
 * identify(). It then makes one call through a RecordsFixture helper and turns the answer and the
 * record into an Outcome. The last test checks in the database itself that a refused import stores
 * nothing.
 */
#include "results/PrtCount.h"
#include "results/Screen.h"

#include "support/DemoLabTest.h"

#include <functional>

using namespace ws::results;

namespace {

// What a record looks like after a call: the answer and the identity it keeps.
struct Outcome {
    bool accepted = false;
    QString labId;
    QString labCode;
    QString status;
    qint16 runNo = 0;
    QString priority;
};

// Sample 5001 waits for KF only; 00107002 is the work order of a sample that waits for PrtCount.
void identify(TestResult& rec)
{
    // Every field that Outcome compares is set here, so a refused call that changed any of them
    // would show in the test.
    rec.setLab_Id(QStringLiteral("5001"));
    rec.setLab_Code(QStringLiteral("VELMOR"));
    rec.setRun_no(1);
    rec.setStatus(QStringLiteral("READY"));
    rec.setPriority(QStringLiteral("NORMAL"));
}

Outcome outcomeOf(bool accepted, const TestResult& rec)
{
    return Outcome{accepted, rec.Lab_Id(), rec.Lab_Code(), rec.Status(), rec.Run_no(), rec.Priority()};
}

// Records of the demo laboratory, identified as sample 5001 before each call.
struct RecordsFixture : ws::support::DemoLabTest {
    Operator ann{QStringLiteral("SCREENING"), 1001, QStringLiteral("VELMOR"), QStringLiteral("Ann Weigher")};

    Outcome screen(const QString& testAction)
    {
        Screen rec(db, dialogs);
        identify(rec);
        rec.setTest_Action(testAction);
        rec.setSilt(QStringLiteral("LIGHT"));
        // With an empty test action the ratings are sent; with one, the action is sent instead.
        // The refusal reasons differ accordingly, and the fixture expects the ratings to stay
        // unsaved either way.
        const bool saved = rec.Save_Screen(ann.Emp_Num, ann.Station);
        EXPECT_TRUE(rec.isChanged()) << "the ratings stay unsaved";
        return outcomeOf(saved, rec);
    }

    Outcome counts(const QString& labNumber, const QString& pc5)
    {
        PrtCount rec(db, session, dialogs, ann);
        identify(rec);
        // Only the lab number and the pc5m count vary; the other counts are valid numbers.
        rec.Save_Results(labNumber, ann.Emp_Num, QStringLiteral("10"), QStringLiteral("1200"), pc5,
                         QStringLiteral("40"), QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("1"),
                         QStringLiteral("0"), QString());
        return outcomeOf(rec.saveOk(), rec);
    }

    Outcome particleCount(const std::function<bool(PrtCount&)>& call)
    {
        PrtCount rec(db, session, dialogs, ann);
        identify(rec);
        // Any PrtCount call can be passed in, and its boolean answer becomes the Outcome's
        // accepted flag.
        const bool accepted = call(rec);
        return outcomeOf(accepted, rec);
    }
};

// A call the laboratory database refuses, and the reason it gives.
struct RefusalCase {
    const char* name;
    std::function<Outcome(RecordsFixture&)> call;
    QString reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

struct RefusalsTest : RecordsFixture, ::testing::WithParamInterface<RefusalCase> {};

// The reasons are compared exactly with the procedure's text, including the sample number or the
// offending value and the count it belongs to.
const RefusalCase refusalCases[] = {
    {"screening ratings of a sample without the test",
     [](RecordsFixture& t) { return t.screen(QString()); }, "Sample 5001 has no SCREEN test with run 1."},
    {"screening test action of a sample without the test",
     [](RecordsFixture& t) { return t.screen(QStringLiteral("SKIP")); }, "Sample 5001 has no SCREEN test."},
    {"particle counts of an unknown sample",
     [](RecordsFixture& t) { return t.counts(QStringLiteral("99999999"), QStringLiteral("300")); },
     "Sample 99999999 was not found."},
    {"particle counts with a count that is not a number",
     [](RecordsFixture& t) { return t.counts(QStringLiteral("00107002"), QStringLiteral("many")); },
     "The count 'many' for pc5m is not a number."},
    {"particle-count test action of an unknown sample",
     [](RecordsFixture& t) {
         return t.particleCount(
             [](PrtCount& rec) { return rec.Remove_Sample(QStringLiteral("99999999"), QStringLiteral("CANCEL")); });
     },
     "Sample 99999999 was not found."},
    {"repeat particle count of an unknown sample",
     [](RecordsFixture& t) {
         return t.particleCount(
             [](PrtCount& rec) { return rec.Redo_Sample(QStringLiteral("99999999"), QVariant()); });
     },
     "Sample 99999999 was not found."},
};

TEST_P(RefusalsTest, ShowTheDatabaseTextAndLeaveTheRecordAsItWas)
{
    const Outcome outcome = GetParam().call(*this);
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.labId, "5001");
    EXPECT_EQ(outcome.labCode, "VELMOR");
    EXPECT_EQ(outcome.status, "READY");
    EXPECT_EQ(outcome.runNo, 1);
    EXPECT_EQ(outcome.priority, "NORMAL");
    // The one alert shows the bracketed error number, a blank line, the procedure's text and three
    // line endings.
    EXPECT_EQ(dialogs.alerts, QStringList{"Error[50000]\r\n\r\n" + GetParam().reason + "\r\n\r\n\r\n"});
}

INSTANTIATE_TEST_SUITE_P(LabProcedures, RefusalsTest, ::testing::ValuesIn(refusalCases));

using RefusedImport = RecordsFixture;

TEST_F(RefusedImport, StoresNothing)
{
    // The lab id of work order 00107002 is read first so the tracking and result tables can be
    // checked by it.
    const QString labId = stored(QStringLiteral("SELECT LAB_ID FROM lab_samples WHERE WORK_ORDER_NO = ?"),
                                 {QStringLiteral("00107002")})
                              .toString();
    counts(QStringLiteral("00107002"), QStringLiteral("many"));
    // After the refused import the PrtCount test is still READY and no result row exists.
    EXPECT_EQ(stored(QStringLiteral("SELECT STATUS FROM lab_tracking WHERE LAB_ID = ? AND TEST_GROUP = 'PrtCount'"),
                     {labId.toLongLong()}),
              QVariant(QStringLiteral("READY")));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM lab_testgroup_prtcount WHERE LAB_ID = ?"),
                     {labId.toLongLong()})
                  .toInt(),
              0);
}

} // namespace
