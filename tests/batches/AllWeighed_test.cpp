#include "BatchFixture.h"

#include <functional>

namespace ws::batches {
namespace {

// A batch of weighed positions whose save can be made to end in different ways.
class WeighedBatch : public BatchFixture {
public:
    void answerSave(const QVariant& error)
    {
        answer({"ERROR", "MESSAGE", "BATCH_ID", "BATCH_NAME"}, {{error, "", 14223, "PCT1"}});
    }
    void raiseOnSave()
    {
        factory.replies.append(db::ScriptedReply{false, true, {{1205, "Deadlock"}}, {}, {}});
    }
    void position(int p, const QVariant& id, const QVariant& weight)
    {
        addPosition(p, id, "SAMPLE", weight, 7);
    }
};

// How a save of a fully weighed batch ends, and whether the batch then counts as all weighed.
struct SaveEnd {
    const char* name;
    std::function<void(WeighedBatch&)> prepare;
    bool stored;
};

void PrintTo(const SaveEnd& c, std::ostream* os)
{
    *os << c.name;
}

const SaveEnd saveEnds[] = {
    {"stored", [](WeighedBatch& b) { b.answerSave(0); }, true},
    {"refused by the database", [](WeighedBatch& b) { b.answerSave(1); }, false},
    {"answered with a null ERROR", [](WeighedBatch& b) { b.answerSave(QVariant()); }, false},
    {"failed on the server", [](WeighedBatch& b) { b.raiseOnSave(); }, false},
    {"refused for a comma in a sample id", [](WeighedBatch& b) { b.position(3, "C,D", "2.5"); }, false},
};

class AllWeighed : public WeighedBatch, public ::testing::WithParamInterface<SaveEnd> {};

TEST_P(AllWeighed, OnlyWhenTheWeighedBatchIsStored)
{
    position(1, "A", "1.5");
    position(2, "B", "2.0");
    GetParam().prepare(*this);
    EXPECT_EQ(batch.Save_Batch(14223, "PCT1", "TI005", "TAN Auto"), GetParam().stored);
    EXPECT_EQ(session.Batch_AllWeighed, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(SaveEnds, AllWeighed, ::testing::ValuesIn(saveEnds));

} // namespace
} // namespace ws::batches
