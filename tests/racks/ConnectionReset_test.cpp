/*
 * Tests that constructing a Rack puts the session's connection string back to the site connection
 * string when one is set, after an earlier query on an empty string had switched the session to a
 * fallback. Without a site string, the fallback is kept. The fixture's nextOpen reads the
 * connection string that the rack's next statement opened with, taking it from the scripted
 * factory's record of opened connections.
 */
#include "racks/Rack.h"

#include "platform/ManualClock.h"
#include "support/ScriptedDb.h"

#include <gtest/gtest.h>

using namespace ws;
using namespace ws::racks;

namespace {

const QString siteString = QStringLiteral("DSN=lab;UID=scale;PWD=s3cret;QuotedID=No");

// A session whose connection string was empty at one call, so that call chose the fallback.
struct ConnectionReset : ::testing::Test {
    ws::support::ScriptedDb lab;
    platform::ManualClock clock{QDateTime(QDate(2026, 12, 1), QTime(8, 0))};
    results::Operator oEmployee{QStringLiteral("SCALE"), 42, QStringLiteral("VELMOR"), QStringLiteral("Ann Lee")};

    QString fallenBack()
    {
        // Clearing ConnectString before a query makes the database pick its fallback, which is
        // then left in the session for the test to read back.
        lab.session.ConnectString.clear();
        lab.db.Get_Recordset(QStringLiteral("select 1"), true);
        return lab.session.ConnectString;
    }
    // The connection string the rack's next statement opens with.
    QString nextOpen(Rack& rack)
    {
        rack.Get_Rack_Priority(QStringLiteral("VELMOR"), QStringLiteral("KF"));
        return lab.factory.connectStrings.last();
    }
};

TEST_F(ConnectionReset, ANewRackGoesBackToTheSiteDatabase)
{
    lab.session.SiteConnectString = siteString;
    const QString fallback = fallenBack();
    ASSERT_TRUE(fallback.startsWith("DRIVER={Microsoft Access Driver (*.mdb)}; ")) << fallback.toStdString();

    Rack rack(lab.db, lab.session, lab.dialogs, clock, oEmployee);
    EXPECT_EQ(lab.session.ConnectString, siteString);
    EXPECT_EQ(nextOpen(rack), siteString);
}

TEST_F(ConnectionReset, WithoutASiteDatabaseTheFallbackStays)
{
    const QString fallback = fallenBack();
    Rack rack(lab.db, lab.session, lab.dialogs, clock, oEmployee);
    EXPECT_EQ(lab.session.ConnectString, fallback);
    EXPECT_EQ(nextOpen(rack), fallback);
}

} // namespace
