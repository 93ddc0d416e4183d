/*
 * Checks that BalanceWatch journals the balance falling silent and coming back only once each,
 * however often look() runs; the journal is read back from the home folder, each record reduced to
 * its event and detail.
 */
#include "station/BalanceWatch.h"

#include "BalanceFormsFixture.h"
#include "support/JournalFile.h"

using namespace ws;
using namespace ws::station;

namespace {

class BalanceWatching : public station::testing::BalanceFormsFixture {
protected:
    QStringList journaled() const
    {
        QStringList seen;
        for (const QJsonObject& record : support::journalRecords(home.path()))
            seen.append(record.value("event").toString() + " " + record.value("detail").toString());
        return seen;
    }
};

TEST_F(BalanceWatching, JournalsEachFallIntoSilenceAndEachReturnOnce)
{
    send(false, "1.0000");
    auto* watch = new BalanceWatch(services, scale);
    watch->look();
    // One second past the liveness limit with no new line, so the next look finds the balance
    // silent; the repeated look must not journal it again.
    clock.advanceMs((balance::ScaleObj::LivenessSeconds + 1) * 1000);
    watch->look();
    watch->look();
    send(false, "1.0000");
    watch->look();
    watch->look();

    EXPECT_EQ(journaled(), (QStringList{"balance silent port 3", "balance back port 3"}));
}

} // namespace
