/*
 * MessageTrail passes each alert and question on to the dialogs it wraps and counts what was
 * shown. shownSince(mark) joins with newlines the messages shown after a count taken earlier, and
 * only the most recent messages are kept.
 */
#include "journal/MessageTrail.h"

#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using ws::journal::MessageTrail;

TEST(MessageTrail, PassesEveryDialogOnAndGivesTheMessagesShownAfterAMark)
{
    ws::support::ScriptedDialogs screen;
    // yesNo hands back this scripted answer unchanged.
    screen.yesNoAnswers = {6};
    MessageTrail trail(screen);
    trail.alert("before");
    const int mark = trail.shownCount();
    trail.alert("refused");
    EXPECT_EQ(trail.yesNo("again?"), 6);

    EXPECT_EQ(screen.alerts, (QStringList{"before", "refused"}));
    EXPECT_EQ(screen.questions, QStringList{"again?"});
    EXPECT_EQ(trail.shownSince(mark), "refused\nagain?");
    // A mark at the current count gives an empty string.
    EXPECT_EQ(trail.shownSince(trail.shownCount()), "");
}

TEST(MessageTrail, KeepsOnlyTheLastMessagesForAMarkLongAgo)
{
    ws::support::ScriptedDialogs screen;
    MessageTrail trail(screen);
    const int mark = trail.shownCount();
    for (int i = 0; i < 120; ++i)
        trail.alert(QString::number(i));
    // The mark two messages back still reaches both, "118" and "119".
    const int later = trail.shownCount() - 2;

    EXPECT_EQ(trail.shownCount(), 120);
    EXPECT_EQ(trail.shownSince(later), "118\n119");
    EXPECT_TRUE(trail.shownSince(mark).endsWith("\n119"));
    // shownCount counts all 120 messages, but an old mark returns fewer of them, always ending
    // with the newest.
    EXPECT_LT(trail.shownSince(mark).count('\n'), 120);
}
