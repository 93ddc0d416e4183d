/*
 * Feeds bytes through the fake port and checks how `ScaleObj` builds lines, classifies replies and
 * reports weights, buffer changes, dropped lines, liveness, faults and reading counts. Each chunk
 * fed is one port notification, so the tables decide exactly where lines are cut. Liveness and
 * `LastCall` follow the harness's manual clock.
 */
#include "support/DriverHarness.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ws::balance {
namespace {

using testing::DriverHarness;

// One run of chunks through the port, each chunk one notification, and what the driver holds after.
struct ReceiveCase {
    const char* name;
    // Each entry is fed as one notification, in order.
    QList<QByteArray> chunks;
    QStringList weightEvents;
    QString weight;
    QString stableWeight;
    bool stable;
    // The number of `LineReceived` signals, which counts terminated lines but not dropped
    // over-long ones.
    int lines;
    QString bufferAfter;
};

// At 300 bytes, longer than `ScaleObj::MaxLineLength`, so any line starting with it is dropped.
const QByteArray Long(300, 'x');

// Only CR followed by LF ends a line; "\n\r" leaves everything in the buffer. A reading in another
// unit emits an empty weight and clears `Weight`, but keeps the last stable text. Sent one
// character at a time, "S D 4 g" gives " 4". A line that reaches the cap is dropped even when its
// CR comes at the cap, and the LF that follows does not count as a line.
const ReceiveCase ReceiveCases[] = {
    {"stable", {"S S     12.3456 g\r\n"}, {"     12.3456"}, "     12.3456", "     12.3456", true, 1, ""},
    {"dynamic keeps the stable text",
     {"S S     10.0000 g\r\n", "S D    -0.0021 g\r\n"},
     {"     10.0000", "    -0.0021"}, "    -0.0021", "     10.0000", false, 2, ""},
    {"single S is stable", {"S       5.5000 g\r\n"}, {"     5.5000"}, "     5.5000", "     5.5000", true, 1, ""},
    {"SD is dynamic", {"SD     1.2000 g\r\n"}, {"    1.2000"}, "    1.2000", "", false, 1, ""},
    {"TA carries no reading", {"S S     2.0000 g\r\n", "TA \r\n"}, {"     2.0000"}, "     2.0000", "     2.0000", true, 2, ""},
    {"error reply ends the stable state", {"S S     2.0000 g\r\n", "ES\r\n", "EL\r\n"}, {"     2.0000"}, "     2.0000", "     2.0000", false, 3, ""},
    {"unknown reply ignored", {"S S     2.0000 g\r\n", "I4 A \"B1\"\r\n"}, {"     2.0000"}, "     2.0000", "     2.0000", true, 2, ""},
    {"numeric prefix ignored", {"123.45 g\r\n"}, {}, "", "", false, 1, ""},
    {"lower case ignored", {"s s     1.0000 g\r\n"}, {}, "", "", false, 1, ""},
    {"another unit gives empty text and no stable reading", {"S S     2.0000 g\r\n", "S S     12.3456 kg\r\n"}, {"     2.0000", ""}, "", "     2.0000", false, 2, ""},
    {"bare CR LF", {"\r\n"}, {}, "", "", false, 1, ""},
    {"CR and LF apart", {"S S     3.0000 g\r", "\n"}, {"     3.0000"}, "     3.0000", "     3.0000", true, 1, ""},
    {"one character at a time", {"S", " ", "D", " ", "4", " ", "g", "\r", "\n"}, {" 4"}, " 4", "", false, 1, ""},
    {"LF before CR is no terminator", {"S S     1.0000 g\n\r"}, {}, "", "", false, 0, "S S     1.0000 g\n\r"},
    {"unfinished line stays", {"S S     1.0"}, {}, "", "", false, 0, "S S     1.0"},
    {"two lines in one chunk", {"S D     1.0000 g\r\nS S     1.5000 g\r\nS S"},
     {"     1.0000", "     1.5000"}, "     1.5000", "     1.5000", true, 2, "S S"},
    {"over-long line dropped", {Long, "\r\nS S     7.0000 g\r\n"}, {"     7.0000"}, "     7.0000", "     7.0000", true, 1, ""},
    {"over-long line ending in CR at the cap",
     {QByteArray(ScaleObj::MaxLineLength - 1, 'y') + "\r", "\n", "S S     8.0000 g\r\n"},
     {"     8.0000"}, "     8.0000", "     8.0000", true, 1, ""},
    {"over-long line split over chunks", {Long.left(200), Long.left(200), "\r", "\nS D     9.0000 g\r\n"},
     {"     9.0000"}, "     9.0000", "", false, 1, ""},
};

// Prints a case by its name in gtest messages.
void PrintTo(const ReceiveCase& c, std::ostream* out)
{
    *out << c.name;
}

class Receive : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(Receive, ThroughTheWholePath)
{
    const ReceiveCase& c = GetParam();
    DriverHarness h("3");
    h.startConnected();
    QStringList weightEvents;
    QObject::connect(h.scale.get(), &ScaleObj::WeightOnChange,
                     [&](const QString& text) { weightEvents << text; });
    int lines = 0;
    QObject::connect(h.scale.get(), &ScaleObj::LineReceived, [&] { ++lines; });

    for (const QByteArray& chunk : c.chunks)
        h.port->feed(chunk);

    EXPECT_EQ(weightEvents, c.weightEvents);
    EXPECT_EQ(h.scale->Weight(), c.weight);
    EXPECT_EQ(h.scale->Stable_Weight(), c.stableWeight);
    EXPECT_EQ(h.scale->is_Stable_Weight(), c.stable);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(h.scale->Buffer(), c.bufferAfter);
    // `CommComplete`, the "DONE" status and liveness all depend only on whether at least one line
    // was completed.
    EXPECT_EQ(h.scale->CommComplete(), c.lines > 0);
    EXPECT_EQ(h.scale->Command_Status(), c.lines > 0 ? QStringLiteral("DONE") : QString());
    EXPECT_EQ(h.scale->Scale_Active(), c.lines > 0);
}

// gtest names allow only letters, digits and '_', so "single S is stable" becomes
// "single_S_is_stable".
INSTANTIATE_TEST_SUITE_P(Lines, Receive, ::testing::ValuesIn(ReceiveCases),
                         [](const auto& info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// A 19-character line gives 20 buffer events: one per character received, with the nineteenth
// holding the whole line including CR LF, and one empty value when the finished line is taken out.
TEST(ReceiveEvents, BufferChangesOncePerCharacterAndOnceWhenEmptied)
{
    DriverHarness h("3");
    QStringList buffers;
    QObject::connect(h.scale.get(), &ScaleObj::BufferOnChange,
                     [&](const QString& data) { buffers << data; });
    const QByteArray line = "S S      1.2345 g\r\n";

    h.port->feed(line);

    ASSERT_EQ(buffers.size(), line.size() + 1);
    EXPECT_EQ(buffers.at(0), QStringLiteral("S"));
    EXPECT_EQ(buffers.at(line.size() - 1), QString::fromLatin1(line));
    EXPECT_EQ(buffers.last(), QString());
}

// 100000 bytes with no terminator give a single drop report of `MaxLineLength` characters, not one
// per cap-sized stretch. The buffer never grows past the cap and ends empty. No line completes, so
// the balance stays inactive.
TEST(ReceiveEvents, OverLongLineIsReportedAndBufferStaysBounded)
{
    DriverHarness h("3");
    QList<int> dropped;
    qsizetype longest = 0;
    QObject::connect(h.scale.get(), &ScaleObj::LineDropped, [&](int length) { dropped << length; });
    QObject::connect(h.scale.get(), &ScaleObj::BufferOnChange,
                     [&](const QString& data) { longest = std::max(longest, data.size()); });

    h.port->feed(QByteArray(100000, 'z'));

    EXPECT_EQ(dropped, QList<int>{ScaleObj::MaxLineLength});
    EXPECT_EQ(longest, ScaleObj::MaxLineLength);
    EXPECT_EQ(h.scale->Buffer(), QString());
    EXPECT_FALSE(h.scale->Scale_Active());
}

// Before any line, `LastCall` is 60 s before creation, which is why a new driver reports itself
// inactive.
TEST(ReceiveEvents, EveryLineStampsLastCall)
{
    DriverHarness h("3");
    const QDateTime created = h.clock.now();
    EXPECT_EQ(h.scale->LastCall(), created.addSecs(-60));

    h.clock.advanceMs(1500);
    h.port->feed("TA \r\n");

    EXPECT_EQ(h.scale->LastCall(), created.addMSecs(1500));
}

// A line keeps the balance active for 5999 ms on the manual clock, and it turns inactive at 6000
// ms; the next line makes it active again.
TEST(Liveness, FiveWholeSecondsAfterTheLastLine)
{
    DriverHarness h("3");
    EXPECT_FALSE(h.scale->Scale_Active());

    h.port->feed("ES\r\n");
    EXPECT_TRUE(h.scale->Scale_Active());
    h.clock.advanceMs(5999);
    EXPECT_TRUE(h.scale->Scale_Active());
    h.clock.advanceMs(1);
    EXPECT_FALSE(h.scale->Scale_Active());

    h.port->feed("S S     1.0000 g\r\n");
    EXPECT_TRUE(h.scale->Scale_Active());
}

// What the balance sends instead of a weight in grams: said in a few words and in a sentence, and
// no reading is stable until the next weight line in grams.
struct FaultCase {
    const char* name;
    QByteArray line;
    QString state;
    QString message;
    bool errorReply;
};

// Error replies (busy, overload, underload, "ES") emit `FaultOnChange`. Unit problems set the same
// kind of state and message without emitting.
const FaultCase Faults[] = {
    {"Busy", "S I\r\n", "BUSY",
     "The balance is busy and sends no weight. Wait until it shows a weight again.", true},
    {"Overload", "S +\r\n", "OVERLOAD", "The balance reports an overload. Take the load off the pan.", true},
    {"Underload", "S -\r\n", "UNDERLOAD",
     "The balance reports an underload. Check that the pan is in place, then tare.", true},
    {"CommandError", "ES\r\n", "ERROR",
     "The balance reports an error instead of a weight. Switch it off and on if the error stays.", true},
    {"Kilograms", "S S      0.0123 kg\r\n", "NOT GRAMS",
     "The balance sends its weights in kg, not in grams. Set the balance to grams (g).", false},
    {"PoundsUnsettled", "S D      0.0271 lb\r\n", "NOT GRAMS",
     "The balance sends its weights in lb, not in grams. Set the balance to grams (g).", false},
    {"NoUnit", "S S     12.3456\r\n", "NOT GRAMS",
     "The balance sends its weights in another unit, not in grams. Set the balance to grams (g).", false},
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class Fault : public ::testing::TestWithParam<FaultCase> {};

// `Reading_Count` is marked after a stable 12.3456. The fault line ends the stable state without
// replacing `Stable_Weight`, and only the next stable line in grams makes `Stable_Since(mark)`
// true and clears both fault texts.
TEST_P(Fault, EndsTheStableStateUntilTheNextWeightInGrams)
{
    const FaultCase& c = GetParam();
    DriverHarness h("3");
    h.startConnected();
    QStringList faults;
    QObject::connect(h.scale.get(), &ScaleObj::FaultOnChange, [&](const QString& state) { faults << state; });
    h.port->feed("S S     12.3456 g\r\n");
    const quint64 mark = h.scale->Reading_Count();
    EXPECT_TRUE(h.scale->Reading_Fault().isEmpty());

    h.port->feed(c.line);
    EXPECT_FALSE(h.scale->is_Stable_Weight());
    EXPECT_FALSE(h.scale->Stable_Since(mark));
    EXPECT_EQ(h.scale->Reading_Fault(), c.state);
    EXPECT_EQ(h.scale->Reading_Fault_Message(), c.message);
    EXPECT_EQ(faults, c.errorReply ? QStringList{c.state} : QStringList{});
    EXPECT_EQ(h.scale->Stable_Weight(), "     12.3456");

    h.port->feed("S S     12.3400 g\r\n");
    EXPECT_TRUE(h.scale->Stable_Since(mark));
    EXPECT_TRUE(h.scale->Reading_Fault().isEmpty());
    EXPECT_TRUE(h.scale->Reading_Fault_Message().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Replies, Fault, ::testing::ValuesIn(Faults),
                         [](const auto& info) { return std::string(info.param.name); });

// `Stable_Since(mark)` becomes true only when a stable weight line arrives after the mark. The
// "TA" line and the bare CR LF do not count as readings, so the count rises by 2, from the dynamic
// and the stable weight lines.
TEST(Readings, OnlyAStableWeightLineAfterTheMarkCounts)
{
    DriverHarness h("3");
    h.startConnected();
    h.port->feed("S S      1.0000 g\r\n");
    const quint64 mark = h.scale->Reading_Count();
    EXPECT_TRUE(h.scale->is_Stable_Weight());
    EXPECT_FALSE(h.scale->Stable_Since(mark));
    h.port->feed("TA A      1.0000 g\r\n\r\n");
    EXPECT_FALSE(h.scale->Stable_Since(mark));
    h.port->feed("S D      1.1000 g\r\n");
    EXPECT_FALSE(h.scale->Stable_Since(mark));
    h.port->feed("S S      1.2000 g\r\n");
    EXPECT_TRUE(h.scale->Stable_Since(mark));
    EXPECT_EQ(h.scale->Reading_Count(), mark + 2);
}

} // namespace
} // namespace ws::balance
