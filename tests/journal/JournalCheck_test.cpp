/*
 * Feeds JournalCheck altered copies of a four-record hash-chained journal and expects it to name
 * the first broken line and the reason. It then checks the command entry point's exit status and
 * summary text. journalLines builds the records the way the writer does: each body holds its
 * sequence number and the hash of the previous body, starting from FirstPrev. Each tampering
 * lambda gets its own copy of the lines, edits it and joins it back into file text.
 */
#include "journal/JournalCheck.h"
#include "journal/JournalRecord.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using ws::journal::JournalCheck;
using ws::journal::JournalRecord;

namespace {

// Four chained lines, as the journal writes them.
QList<QByteArray> journalLines()
{
    QList<QByteArray> lines;
    // Record 1 is chained to FirstPrev, and every later record to the hash of the body before it.
    QByteArray prev = JournalRecord::FirstPrev;
    for (int seq = 1; seq <= 4; ++seq) {
        const QByteArray body = JournalRecord(QStringLiteral("weighing"))
                                    .set(QStringLiteral("employee name"), QStringLiteral("Ann Weigher"))
                                    .set(QStringLiteral("reading"), QStringLiteral("1.%1").arg(seq))
                                    .body(seq, prev);
        // chopped(1) drops the line's final newline so that joined() can put the lines back
        // together and a test can leave the last one out.
        lines.append(JournalRecord::line(body).chopped(1));
        // The chain uses the hash of the body only; the written line also carries that hash in its
        // own field.
        prev = JournalRecord::hashOf(body);
    }
    return lines;
}

QByteArray joined(const QList<QByteArray>& lines)
{
    // Every line ends with '\n', the last one too; text that does not end so is reported as cut
    // off (see the last two tamperings).
    return lines.join('\n') + '\n';
}

struct Tampering {
    const char* name;
    std::function<QByteArray(QList<QByteArray>)> make;
    int brokenLine; // 0: intact
    const char* reason;
};

// Lets gtest print a parameter by its name; the std::function member has no printable form.
void PrintTo(const Tampering& tampering, std::ostream* out)
{
    *out << tampering.name;
}

class Tamperings : public ::testing::TestWithParam<Tampering> {};

TEST_P(Tamperings, AreFoundAtTheirLine)
{
    const JournalCheck::Outcome outcome = JournalCheck::checkText(GetParam().make(journalLines()));
    // intact must be true exactly when no broken line is expected; brokenLine counts from 1.
    EXPECT_EQ(outcome.intact, GetParam().brokenLine == 0);
    EXPECT_EQ(outcome.brokenLine, GetParam().brokenLine);
    EXPECT_EQ(outcome.reason, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, Tamperings,
    ::testing::Values(
        Tampering{"none", [](QList<QByteArray> lines) { return joined(lines); }, 0, ""},
        Tampering{"edited field",
                  [](QList<QByteArray> lines) {
                      lines[1].replace("1.2", "1.9");
                      return joined(lines);
                  },
                  2, "its content was changed after it was written"},
        Tampering{"removed line",
                  [](QList<QByteArray> lines) {
                      lines.removeAt(2);
                      return joined(lines);
                  },
                  3, "record 3 was expected here, it is record 4"},
        Tampering{"removed first line",
                  [](QList<QByteArray> lines) {
                      lines.removeFirst();
                      return joined(lines);
                  },
                  1, "record 1 was expected here, it is record 2"},
        Tampering{"reordered lines",
                  [](QList<QByteArray> lines) {
                      lines.swapItemsAt(1, 2);
                      return joined(lines);
                  },
                  2, "record 2 was expected here, it is record 3"},
        Tampering{"renumbered after a removal",
                  [](QList<QByteArray> lines) {
                      lines.removeAt(1);
                      // After record 2 is removed, record 3 is renumbered 2 so the sequence test
                      // passes. Its prev still holds the removed record's hash, and the expected
                      // reason is that chain mismatch.
                      lines[1].replace("{\"seq\":3,", "{\"seq\":2,");
                      return joined(lines);
                  },
                  2, "it does not follow the record before it"},
        Tampering{"truncated last line",
                  [](QList<QByteArray> lines) { return joined(lines).chopped(12); },
                  4, "it is cut off (the file does not end with a whole line)"},
        Tampering{"last line without its end",
                  [](QList<QByteArray> lines) { return joined(lines).chopped(1); },
                  4, "it is cut off (the file does not end with a whole line)"},
        Tampering{"line that is no record",
                  [](QList<QByteArray> lines) {
                      lines.insert(2, "written by hand");
                      return joined(lines);
                  },
                  3, "it is not a whole journal record"}),
    [](const ::testing::TestParamInfo<Tampering>& info) {
        // gtest parameter names take only letters, digits and underscores, so spaces become
        // underscores.
        return QString::fromLatin1(info.param.name).replace(' ', '_').toStdString();
    });

// Exit status: 0 for an intact file, 1 for a broken one, 2 for a missing file or no argument.
TEST(CheckJournalCommand, SaysIntactOrWhereItBreaksWithItsExitStatus)
{
    QTemporaryDir dir;
    const QString intact = dir.filePath("intact.jsonl");
    const QString broken = dir.filePath("broken.jsonl");
    QList<QByteArray> lines = journalLines();
    {
        QFile file(intact);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(joined(lines));
    }
    lines.removeAt(1);
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(joined(lines));
    }
    EXPECT_EQ(JournalCheck::main({intact}), 0);
    EXPECT_EQ(JournalCheck::main({broken}), 1);
    EXPECT_EQ(JournalCheck::main({dir.filePath("missing.jsonl")}), 2);
    EXPECT_EQ(JournalCheck::main({}), 2);
    // The intact summary counts records, here the four written.
    EXPECT_EQ(JournalCheck::describe(intact, JournalCheck::checkFile(intact)), intact + ": intact, 4 record(s).");
    EXPECT_EQ(JournalCheck::describe(broken, JournalCheck::checkFile(broken)),
              broken + ": broken at line 2: record 2 was expected here, it is record 3.");
}

} // namespace
