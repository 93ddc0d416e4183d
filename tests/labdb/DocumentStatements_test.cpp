/*
 * Runs the query that WorkInstruction::documentsQuery builds for a test group against the demo
 * documents. For each parameter case it compares the document ids returned, in order.
 */
#include "db/WorkInstruction.h"
#include "support/DemoLabTest.h"

namespace ws::labdb::test {
namespace {

struct DocumentCase {
    const char* group;
    QStringList documents;
};

class DocumentTest : public support::DemoLabTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentTest, FindsTheDocumentsListingTheTestGroup)
{
    const ResultTable table = rows(db::WorkInstruction::documentsQuery(QString::fromLatin1(GetParam().group)));
    QStringList ids;
    for (int r = 0; r < table.rows.size(); ++r)
        ids.append(text(table.value(r, "DOC_ID")));
    EXPECT_EQ(ids, GetParam().documents);
    // Only a non-empty answer has a first row whose type and test-group columns can be checked.
    if (!table.rows.isEmpty()) {
        EXPECT_FALSE(table.value(0, "DOC_TYPE").isNull());
        EXPECT_GE(table.columnIndex("Test_Group"), 0);
    }
}

// "N" matches two documents as a substring, the empty group matches all four, and an unknown group
// matches none. "TAN AUTO" and "TAN Man" both find the same document.
INSTANTIATE_TEST_SUITE_P(Groups, DocumentTest,
                         ::testing::Values(DocumentCase{"KF", {"LWI-0101"}}, DocumentCase{"TBN", {"LWI-0102"}},
                                           DocumentCase{"TAN AUTO", {"LWI-0103"}}, DocumentCase{"TAN Man", {"LWI-0103"}},
                                           DocumentCase{"N", {"LWI-0102", "LWI-0103"}}, // plain substring search
                                           DocumentCase{"", {"LWI-0101", "LWI-0102", "LWI-0103", "LWI-0104"}},
                                           DocumentCase{"XYZ", {}}));

} // namespace
} // namespace ws::labdb::test
