/*
 * Parameterised tests that each run one Batch call through the fixture and check that the single
 * statement sent carries a value with a tab or line break at its edge. Spaces around such a value
 * are trimmed, but the tab, carriage return or line feed itself stays in the text. For example, "
 * TI005\t" is sent as 'TI005\t'.
 */
#include "BatchFixture.h"

#include <functional>

namespace ws::batches {
namespace {

// A value with a tab or line break at an edge, and the part of the statement that carries it.
struct EdgeCase {
    const char* name;
    // Performs the Batch calls for a case, after which the fixture must hold exactly one
    // statement.
    std::function<void(Batch&)> send;
    QString sent;
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

const EdgeCase edgeCases[] = {
    {"instrument and test group of the open batches",
     [](Batch& b) { b.Get_Available_Racks(QStringLiteral(" TI005\t"), QStringLiteral("\nTAN Auto")); },
     "@instrument_id = 'TI005\t', @test_group = '\nTAN Auto'"},
    {"file name of a closed batch",
     [](Batch& b) { b.Set_Batch_Closed(7, QStringLiteral("\tPCT1.txt ")); },
     "@file_name = '\tPCT1.txt', "},
    {"test group of a test action",
     [](Batch& b) { b.Remove_Sample(QStringLiteral("TBN\r\n"), QStringLiteral("1"), QStringLiteral("X")); },
     "@testgrp = 'TBN\r\n', "},
    {"sample id in the position list",
     [](Batch& b) {
         // Only the save sends a statement. Adding the position prepares the list in which " A\t"
         // becomes the slot "A\t".
         b.Add_New_Batch_Sample(QVariant(), 1, QStringLiteral(" A\t"), QStringLiteral("SAMPLE"),
                                QStringLiteral("1.5"), QVariant(), QVariant(), QVariant(), QVariant(), 7);
         b.Save_Batch(14223, QStringLiteral("PCT1"), QStringLiteral("TI005"), QStringLiteral("TAN Auto"));
     },
     "@sample_id = ',A\t,,', "},
    {"batch name of a save",
     [](Batch& b) {
         b.Add_New_Batch_Sample(QVariant(), 1, QStringLiteral("A"), QStringLiteral("SAMPLE"), QStringLiteral("1.5"),
                                QVariant(), QVariant(), QVariant(), QVariant(), 7);
         b.Save_Batch(14223, QStringLiteral("\nPCT1 "), QStringLiteral("TI005"), QStringLiteral("TAN Auto"));
     },
     "@batch_name = '\nPCT1', "},
};

class BatchValuesAtTheEdge : public BatchFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(BatchValuesAtTheEdge, ReachTheDatabaseAsTheyAre)
{
    GetParam().send(batch);
    ASSERT_EQ(factory.statements.size(), 1);
    // Matching a fragment rather than the whole statement leaves the other parameters free to
    // vary.
    EXPECT_TRUE(factory.statements.first().contains(GetParam().sent)) << factory.statements.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Batch, BatchValuesAtTheEdge, ::testing::ValuesIn(edgeCases));

} // namespace
} // namespace ws::batches
