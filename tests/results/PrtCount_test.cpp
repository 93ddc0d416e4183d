/*
 * Checks PrtCount's particle-count writes against a ScriptedDb: the exact text of the repeat,
 * import and test-action statements, how the answered sample state decides each result, the alerts
 * raised when no state comes back, and debug mode. Each call consumes the next queued answer, so
 * every test queues one answer per call, in call order.
 */
#include "results/PrtCount.h"

#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

using namespace ws::results;

namespace {

struct PrtCountTest : ::testing::Test {
    ws::support::ScriptedDb lab;
    // The operator name carries blanks and a quote so the statements show trimming and quote
    // doubling. lab and oEmployee are declared before rec because rec is built from them and
    // members are initialised in declaration order.
    Operator oEmployee{QStringLiteral("PC"), 42, QStringLiteral("VELMOR"), QStringLiteral(" Ann O'Neil ")};
    PrtCount rec{lab.db, lab.session, lab.dialogs, oEmployee};

    // The padded lab number and counts show trimming. The null QString, the empty string and the
    // null QVariant counts all go out as '', and the last argument never appears in the statement.
    void saveCounts()
    {
        rec.Save_Results(QStringLiteral(" 123456 "), 42, QStringLiteral("10 "), QStringLiteral("1200"),
                         QStringLiteral(" 300"), QStringLiteral("40"), QString(), QStringLiteral(""),
                         QVariant(), QStringLiteral("0"), QStringLiteral("not sent"));
    }
};

TEST_F(PrtCountTest, StatementsAreSentAsBuilt)
{
    lab.answer({"STATUS"}, {{"READY"}});
    // The second argument does not show up in the sent statement; only the operator's trimmed name
    // goes into the comment.
    rec.Redo_Sample(QStringLiteral("123456"), QStringLiteral("ignored"));
    lab.answer({"STATUS"}, {{"DONE"}});
    saveCounts();
    lab.answer({"LAB_STATUS"}, {{"DONE"}});
    rec.Remove_Sample(QStringLiteral("123456"), QStringLiteral("CAN'T"));

    EXPECT_EQ(lab.factory.statements,
              (QStringList{
                  "exec Lab.dbo.labtrack_inserttest  @labnumber = '123456', @labcode = 'VELMOR', "
                  "@testgrp = 'PrtCount', @class = 'REDO', @comments = 'Test inserted by technician "
                  "(Ann O''Neil)',@return_status = 'Y'",
                  "exec Lab.dbo.import_PC002 @labnumber = '123456', @instrumentid = 'PC002', "
                  "@filename = 'USER_INTERFACE', @labcode = 'VELMOR', @method = 'ISO4406', "
                  "@sampleVolume = '10', @factorVolume = 1, @pc2m = '1200', @pc5m = '300', "
                  "@pc15m = '40', @pc25m = '', @pc50m = '', @pc100m = '', @pc200m = '0', "
                  "@empnum = 42, @test = 'N' ",
                  "exec lab.dbo.labtrack_testaction @labnumber = '123456', @empnum = 42, "
                  "@labcode = 'VELMOR', @testgrp = 'PrtCount', @testaction = 'CAN''T' "}));
}

struct AnswerCase {
    QStringList columns;
    QList<QVariantList> rows;
    bool redo;
    bool remove;
};

TEST_F(PrtCountTest, AnswersDecideTheResult)
{
    // Redo_Sample succeeds only when the answered STATUS trims to READY, and Remove_Sample only
    // when LAB_STATUS is DONE. No row, or null values, count as failure. Each case queues its
    // answer twice because each call consumes one.
    const AnswerCase cases[] = {
        {{"STATUS", "LAB_STATUS"}, {{"  READY  ", "DONE"}}, true, true},
        {{"STATUS", "LAB_STATUS"}, {{"DONE", "READY"}}, false, false},
        {{"STATUS", "LAB_STATUS"}, {}, false, false},
        {{"STATUS", "LAB_STATUS"}, {{QVariant(), QVariant()}}, false, false},
    };
    for (const AnswerCase& c : cases) {
        lab.answer(c.columns, c.rows);
        EXPECT_EQ(rec.Redo_Sample(QStringLiteral("1"), QString()), c.redo);
        lab.answer(c.columns, c.rows);
        EXPECT_EQ(rec.Remove_Sample(QStringLiteral("1"), QStringLiteral("X")), c.remove);
    }
}

TEST_F(PrtCountTest, AWriteAnsweredWithoutTheSamplesStateIsSaid)
{
    const auto notSaved = [](const char* what) {
        return QStringLiteral("%1 of sample 123456 was not saved: the laboratory database has no open PrtCount "
                              "test for it (the test may be completed, on another run, or not ordered). Nothing "
                              "was changed.")
            .arg(QLatin1String(what));
    };
    // The queued answers have no rows, so each write reports that nothing was saved and names what
    // it tried to write.
    lab.answer({"STATUS"}, {});
    EXPECT_FALSE(rec.Redo_Sample(QStringLiteral("123456"), QString()));
    lab.answer({"STATUS"}, {});
    saveCounts();
    lab.answer({"LAB_STATUS"}, {});
    EXPECT_FALSE(rec.Remove_Sample(QStringLiteral("123456"), QStringLiteral("X")));
    EXPECT_EQ(lab.dialogs.alerts, (QStringList{notSaved("The repeat particle count"), notSaved("The particle count"),
                                               notSaved("The particle-count test action")}));

    // A failed call has said why already.
    lab.dialogs.alerts.clear();
    // A failed call raises only the database's own error alert, not the not-saved alert as well.
    lab.fail();
    saveCounts();
    EXPECT_EQ(lab.dialogs.alerts, QStringList{QStringLiteral("Error[102]\r\n\r\nIncorrect syntax\r\n\r\n\r\n")});
}

TEST_F(PrtCountTest, SavedCountsTakeTheSampleStateAnswered)
{
    // saveOk is true only when the answered STATUS is DONE, but the record takes the answered
    // state either way. An empty answer leaves the earlier state in place.
    lab.answer({"STATUS", "LAB_ID", "LAB_CODE", "RUN_NO"}, {{"DONE", "98765", "VELMOR", 2}});
    saveCounts();
    EXPECT_TRUE(rec.saveOk());
    EXPECT_EQ(rec.Status(), "DONE");
    EXPECT_EQ(rec.Lab_Id(), "98765");
    EXPECT_EQ(rec.Lab_Code(), "VELMOR");
    EXPECT_EQ(rec.Run_no(), 2);

    lab.answer({"STATUS", "LAB_ID", "LAB_CODE", "RUN_NO"}, {{"READY", "98765", "VELMOR", 3}});
    saveCounts();
    EXPECT_FALSE(rec.saveOk());
    EXPECT_EQ(rec.Status(), "READY");
    EXPECT_EQ(rec.Run_no(), 3);

    lab.answer({"STATUS"}, {});
    saveCounts();
    EXPECT_FALSE(rec.saveOk());
    EXPECT_EQ(rec.Status(), "READY");
    EXPECT_EQ(rec.Lab_Id(), "98765");
}

TEST_F(PrtCountTest, DebugModeSendsNothing)
{
    // In debug mode no statement is sent. Redo and Remove report success. Saving marks the record
    // DONE and resets Lab_Code to the operator's lab, while saveOk stays false.
    lab.session.DebugMode = true;
    rec.setLab_Code(QStringLiteral("OTHER"));
    EXPECT_TRUE(rec.Redo_Sample(QStringLiteral("1"), QString()));
    EXPECT_TRUE(rec.Remove_Sample(QStringLiteral("1"), QStringLiteral("X")));
    saveCounts();
    EXPECT_EQ(rec.Status(), "DONE");
    EXPECT_EQ(rec.Lab_Code(), "VELMOR");
    EXPECT_FALSE(rec.saveOk());
    EXPECT_TRUE(lab.factory.statements.isEmpty());
}

} // namespace
