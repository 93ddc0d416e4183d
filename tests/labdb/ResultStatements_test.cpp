/*
 * Tests the result-entry statements from StationTexts against the demo laboratory: screening
 * ratings, screening test actions, particle count import, redo and removal, and the document
 * lookup by test group. Several tests chain statements, so later queries check the state that
 * earlier writes left in the same database. Statements expected to be refused go through run
 * instead of rows: they raise nothing, return no rows and carry exactly one error entry, number
 * 50000, with a message naming the sample.
 */
#include "LabFixture.h"
#include "StationTexts.h"

namespace ws::labdb::test {
namespace {

using ResultStatementsTest = LabFixture;

TEST_F(ResultStatementsTest, ScreeningRatingsAreReadAndWritten)
{
    // Lab id 5082: rack VEL-MIX-0001, position 1, with a SCREEN test.
    ResultTable table = rows(texts::screenQuery(QStringLiteral("5082")));
    ASSERT_EQ(table.rows.size(), 1);
    for (const char* name : {"APPEARANCE", "BABBITT", "DEBRIS", "DIRT", "H2O_EMUL", "H2O_FREE", "ODOR", "PRECIPITATE",
                             "SILT", "WHITE_METAL"})
        EXPECT_TRUE(table.value(0, QString::fromLatin1(name)).isNull()) << name;
    EXPECT_EQ(text(table.value(0, "STATUS_VISUAL")), "-1");

    // The ten ratings are positional in the column order read above. Empty strings leave a rating
    // NULL, so only H2O_EMUL and H2O_FREE get values here, and the sample stays READY.
    table = rows(texts::screenUpdate(QStringLiteral("5082"), {"", "", "", "", "", "", "", "", "0.1%", "NEG"},
                                     QStringLiteral("'N'"), 1, "-1", "0", "-1"));
    EXPECT_EQ(table.value(0, "ERROR").toInt(), 0);
    EXPECT_EQ(text(table.value(0, "LAB_STATUS")), "READY");
    EXPECT_EQ(text(table.value(0, "SAMPLE_PRIORITY")), "NORMAL");

    table = rows(texts::screenQuery(QStringLiteral("5082")));
    EXPECT_EQ(text(table.value(0, "H2O_EMUL")), "0.1%");
    EXPECT_EQ(text(table.value(0, "H2O_FREE")), "NEG");
    EXPECT_TRUE(table.value(0, "APPEARANCE").isNull());
    // After this write, the query shows STATUS_SPAT as 0.
    EXPECT_EQ(text(table.value(0, "STATUS_SPAT")), "0");

    // Once every rating is filled in and 'Y' is passed, the lab status moves to PENDING.
    table = rows(texts::screenUpdate(QStringLiteral("5082"),
                                     {"NONE", "VLITE", "NONE", "NONE", "NONE", "NONE", "NORML", "NORML", "0.1%", "NEG"},
                                     QStringLiteral("'Y'"), 1, "0", "0", "0"));
    EXPECT_EQ(text(table.value(0, "LAB_STATUS")), "PENDING");
    // The query then returns nothing for the sample.
    EXPECT_TRUE(rows(texts::screenQuery(QStringLiteral("5082"))).rows.isEmpty()); // no longer READY
}

TEST_F(ResultStatementsTest, ScreeningOfASampleWithoutTheTestIsRefused)
{
    // run rather than rows, because an error entry is expected here and rows would fail on it.
    const ExecutionResult refused = run(texts::screenUpdate(QStringLiteral("5001"), {}, QStringLiteral("'N'"), 1, "-1",
                                                            "-1", "-1"));
    EXPECT_FALSE(refused.raised);
    EXPECT_TRUE(refused.table.rows.isEmpty());
    ASSERT_EQ(refused.errors.size(), 1);
    EXPECT_EQ(refused.errors.first().number, 50000);
    EXPECT_EQ(refused.errors.first().description, "Sample 5001 has no SCREEN test with run 1.");
    // The refusal leaves the sample absent from the screening query.
    EXPECT_TRUE(rows(texts::screenQuery(QStringLiteral("5001"))).rows.isEmpty());
}

TEST_F(ResultStatementsTest, ScreeningTestActionFinishesTheTest)
{
    const ResultTable table = rows(texts::screenTestAction(1003, QStringLiteral("5084"), QStringLiteral("SKIP")));
    EXPECT_EQ(text(table.value(0, "LAB_STATUS")), "DONE");
}

TEST_F(ResultStatementsTest, ParticleCountsAreImportedRepeatedAndRemoved)
{
    // Seven counts imported for one work order finish run 1 as DONE.
    ResultTable table = rows(texts::importParticleCounts(QStringLiteral("00107004"), QStringLiteral("10"),
                                                         {"1200", "340", "80", "12", "3", "1", "0"}, 1001));
    EXPECT_EQ(text(table.value(0, "STATUS")), "DONE");
    EXPECT_EQ(text(table.value(0, "LAB_ID")), "5085");
    EXPECT_EQ(text(table.value(0, "LAB_CODE")), "VELMOR");
    EXPECT_EQ(text(table.value(0, "RUN_NO")), "1");

    // Redo opens run 2 as READY and adds a tracking row marked RETEST that names the technician.
    table = rows(texts::redoParticleCount(QStringLiteral("00107004"), QStringLiteral("Ann Weigher")));
    EXPECT_EQ(text(table.value(0, "STATUS")), "READY");
    EXPECT_EQ(text(table.value(0, "RUN_NO")), "2");
    // Read straight from the tracking table to check what redo wrote.
    const ResultTable tracked = rows(QStringLiteral("select priority, comments from lab.dbo.lab_tracking where "
                                                    "lab_id = 5085 and test_group = 'PrtCount' and run_no = 2"));
    EXPECT_EQ(text(tracked.value(0, "PRIORITY")), "RETEST");
    EXPECT_EQ(text(tracked.value(0, "COMMENTS")), "Test inserted by technician (Ann Weigher)");

    // Importing seven empty counts leaves run 2 READY rather than finishing it.
    table = rows(texts::importParticleCounts(QStringLiteral("00107004"), QStringLiteral("10"), {"", "", "", "", "", "", ""},
                                             1001));
    EXPECT_EQ(text(table.value(0, "STATUS")), "READY");
    EXPECT_EQ(text(table.value(0, "RUN_NO")), "2");

    table = rows(texts::removeParticleCount(QStringLiteral("00107010"), 1001, QStringLiteral("CANCEL")));
    EXPECT_EQ(text(table.value(0, "LAB_STATUS")), "DONE");
    // An unknown work order is refused with error 50000 and answers no rows.
    const ExecutionResult refused = run(texts::removeParticleCount(QStringLiteral("99999999"), 1001, QStringLiteral("CANCEL")));
    EXPECT_TRUE(refused.table.rows.isEmpty());
    ASSERT_EQ(refused.errors.size(), 1);
    EXPECT_EQ(refused.errors.first().number, 50000);
    EXPECT_EQ(refused.errors.first().description, "Sample 99999999 was not found.");
}

struct DocumentCase {
    const char* group;
    QStringList documents;
};

class DocumentTest : public LabFixture, public ::testing::WithParamInterface<DocumentCase> {};

// Collects DOC_ID in row order and compares the whole list.
TEST_P(DocumentTest, FindsTheDocumentsListingTheTestGroup)
{
    const ResultTable table = rows(texts::documents(QString::fromLatin1(GetParam().group)));
    QStringList ids;
    for (int r = 0; r < table.rows.size(); ++r)
        ids.append(text(table.value(r, "DOC_ID")));
    EXPECT_EQ(ids, GetParam().documents);
    // DOC_TYPE and the Test_Group column are checked only when a document was found.
    if (!table.rows.isEmpty()) {
        EXPECT_FALSE(table.value(0, "DOC_TYPE").isNull());
        EXPECT_GE(table.columnIndex("Test_Group"), 0);
    }
}

// "TAN AUTO" finds the same document as "TAN Man". "N" finds two documents, and the empty string
// lists all four.
INSTANTIATE_TEST_SUITE_P(Groups, DocumentTest,
                         ::testing::Values(DocumentCase{"KF", {"LWI-0101"}}, DocumentCase{"TBN", {"LWI-0102"}},
                                           DocumentCase{"TAN AUTO", {"LWI-0103"}}, DocumentCase{"TAN Man", {"LWI-0103"}},
                                           DocumentCase{"N", {"LWI-0102", "LWI-0103"}}, // plain substring search
                                           DocumentCase{"", {"LWI-0101", "LWI-0102", "LWI-0103", "LWI-0104"}},
                                           DocumentCase{"XYZ", {}}));

} // namespace
} // namespace ws::labdb::test
