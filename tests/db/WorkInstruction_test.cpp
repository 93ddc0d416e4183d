/*
 * Tests that Open_Work_Instruction turns a test group into one substring query on the documents
 * table, takes the first row found, and starts the site's browser on one percent-encoded address.
 * That address is built from the server, a fixed path, and the trimmed DOC_ID and DOC_TYPE. The
 * scripted fixture checks the exact SQL sent, plus what the recording browser and dialog alerts
 * saw. The lab fixture runs the query on the embedded database, so the substring match is shown on
 * real rows. A database error, a browser that will not start, and a site file without server or
 * browser each end in exactly one alert.
 */
#include "db/WorkInstruction.h"

#include "support/DemoLabTest.h"
#include "support/RecordingBrowser.h"
#include "support/ScriptedDb.h"
#include "support/SiteFile.h"

#include <gtest/gtest.h>

using ws::db::WorkInstruction;
using ws::support::RecordingBrowser;

namespace {

// Site text with both keys of the [documents] section; the fixtures parse it with siteFrom, and
// the test for incomplete stations builds its own texts instead.
const QByteArray Site = "[documents]\nserver=http://docs.lab.example\nbrowser=/usr/bin/firefox\n";
const QString Browser = QStringLiteral("/usr/bin/firefox");
const QStringList DocumentColumns = {QStringLiteral("DOC_ID"), QStringLiteral("DOC_TYPE"),
                                     QStringLiteral("Test_Group")};

// Builds the exact statement the module must send, with the condition spliced in as given. Callers
// therefore pass it already trimmed, with its trailing semicolon and with quotes doubled; for
// example, "O'Brien" becomes charindex('O''Brien;', Test_Group) > 0.
QString query(const QString& condition)
{
    return QStringLiteral("select * from sop.dbo.documents (nolock) where charindex('") + condition
        + QStringLiteral("', Test_Group) > 0");
}

// Members are declared in this order because documents is built from references to db, dialogs,
// site and browser, which must already be constructed.
struct ScriptedWorkInstruction : ::testing::Test {
    ws::support::ScriptedDb db;
    RecordingBrowser browser;
    ws::platform::SiteConfig site = ws::support::siteFrom(Site);
    WorkInstruction documents{db.db, db.dialogs, site, browser};

    // The document row the next lookup finds.
    void found(const QVariant& docId, const QVariant& docType)
    {
        // Queues one row in DocumentColumns order; the Test_Group value only fills the third
        // column.
        db.answer(DocumentColumns, {{docId, docType, QStringLiteral("KF;")}});
    }

    void expectNothingOpened()
    {
        // Both checks belong together: a lookup that finds no usable row must neither start a
        // browser nor raise an alert.
        EXPECT_TRUE(browser.starts.isEmpty());
        EXPECT_TRUE(db.dialogs.alerts.isEmpty()) << db.dialogs.alerts.join('|').toStdString();
    }
};

} // namespace

// The group is trimmed, followed by ';', and its single quotes are doubled so it stays inside the
// string literal. An empty or all-blank group still sends a query, for ";", rather than skipping
// it.
TEST_F(ScriptedWorkInstruction, QueryNamesTheTrimmedGroupFollowedByASemicolon)
{
    const struct {
        const char* group;
        QString sent;
    } cases[] = {
        {"KF", query(QStringLiteral("KF;"))},
        {"  TAN AUTO ", query(QStringLiteral("TAN AUTO;"))},
        {"", query(QStringLiteral(";"))},
        {"   ", query(QStringLiteral(";"))},
        {"O'Brien", query(QStringLiteral("O''Brien;"))},
        {"x') > 0; drop table t --", query(QStringLiteral("x'') > 0; drop table t --;"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // Statements pile up across calls, so each case clears them to compare exactly one.
        db.factory.statements.clear();
        documents.Open_Work_Instruction(QString::fromUtf8(c.group));
        EXPECT_EQ(db.factory.statements, QStringList{c.sent});
        // No row is queued in this test, so every lookup finds nothing and must stay silent.
        expectNothingOpened();
    }
}

// Only the first row is used, since LWI-0999 never appears in any address. Id and type are trimmed
// and encoded separately, so '/' becomes %2F while the dot between them stays. Non-ASCII text is
// encoded from UTF-8, so ü becomes %C3%BC. The whole address goes to the browser as a single
// argument.
TEST_F(ScriptedWorkInstruction, FirstDocumentOpensInTheSiteBrowserAsOneEncodedAddress)
{
    const struct {
        const char* docId;
        const char* docType;
        const char* address;
    } cases[] = {
        {"LWI-0101", "pdf", "http://docs.lab.example/DocsOnLine//ISO9001-2000/LWI/LWI-0101.pdf"},
        {"  LWI 7#1 ", " pdf  ", "http://docs.lab.example/DocsOnLine//ISO9001-2000/LWI/LWI%207%231.pdf"},
        {"a/../b", "p df", "http://docs.lab.example/DocsOnLine//ISO9001-2000/LWI/a%2F..%2Fb.p%20df"},
        {"x&y=1?z\" $(id)", "htm", "http://docs.lab.example/DocsOnLine//ISO9001-2000/LWI/"
                                   "x%26y%3D1%3Fz%22%20%24%28id%29.htm"},
        {"Prüfung", "doc", "http://docs.lab.example/DocsOnLine//ISO9001-2000/LWI/Pr%C3%BCfung.doc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.docId);
        browser.starts.clear();
        db.answer(DocumentColumns, {{QString::fromUtf8(c.docId), QString::fromUtf8(c.docType), QStringLiteral("KF;")},
                                    {QStringLiteral("LWI-0999"), QStringLiteral("pdf"), QStringLiteral("KF;")}});
        documents.Open_Work_Instruction(QStringLiteral("KF"));
        // ASSERT rather than EXPECT, so starts[0] below is never read when nothing started.
        ASSERT_EQ(browser.starts.size(), 1);
        EXPECT_EQ(browser.starts[0].program, Browser);
        EXPECT_EQ(browser.starts[0].arguments, QStringList{QString::fromUtf8(c.address)});
        EXPECT_TRUE(db.dialogs.alerts.isEmpty());
    }
}

// There are three silent cases: no row at all, a null DOC_TYPE, and a first row with a null type.
// In the last case the usable second row is not taken instead. Three statements prove each call
// still queried.
TEST_F(ScriptedWorkInstruction, NoDocumentOrNoTypeOpensNothingAndSaysNothing)
{
    documents.Open_Work_Instruction(QStringLiteral("KF")); // no row
    found(QStringLiteral("LWI-0101"), QVariant());
    documents.Open_Work_Instruction(QStringLiteral("KF"));
    db.answer(DocumentColumns, {{QStringLiteral("LWI-0101"), QVariant(), QStringLiteral("KF;")},
                                {QStringLiteral("LWI-0102"), QStringLiteral("pdf"), QStringLiteral("KF;")}});
    documents.Open_Work_Instruction(QStringLiteral("KF"));
    EXPECT_EQ(db.factory.statements.size(), 3);
    expectNothingOpened();
}

TEST_F(ScriptedWorkInstruction, DatabaseErrorIsShownAndNothingOpens)
{
    // The reply carries one non-zero error entry and raises it, so the statement counts as failed.
    db.factory.replies.append(
        ws::db::ScriptedReply{false, false, {{208, QStringLiteral("Invalid object name 'sop.dbo.documents'.")}}, {}, {}});
    documents.Open_Work_Instruction(QStringLiteral("KF"));
    EXPECT_TRUE(browser.starts.isEmpty());
    // Alert layout: "Error[code]", a blank line, the database text, then three CR-LF pairs.
    EXPECT_EQ(db.dialogs.alerts,
              QStringList{QStringLiteral("Error[208]\r\n\r\nInvalid object name 'sop.dbo.documents'.\r\n\r\n\r\n")});
}

TEST_F(ScriptedWorkInstruction, BrowserThatCannotStartIsReported)
{
    // A browser that fails to start is still recorded as one start. The alert names the browser
    // path and the file as id.type, not the full address.
    browser.startsWork = false;
    found(QStringLiteral("LWI-0101"), QStringLiteral("pdf"));
    documents.Open_Work_Instruction(QStringLiteral("KF"));
    EXPECT_EQ(browser.starts.size(), 1);
    EXPECT_EQ(db.dialogs.alerts,
              QStringList{QStringLiteral("The web browser /usr/bin/firefox could not be started to show the work "
                                         "instruction LWI-0101.pdf. Check that the browser is installed, or ask IT "
                                         "to correct it in site.ini.")});
}

// A missing server, a missing browser or an empty site file give the same alert and no start. The
// lookup still runs first, since the alert names LWI-0101.pdf from the row.
TEST_F(ScriptedWorkInstruction, StationWithoutServerOrBrowserSaysSoAndStartsNothing)
{
    const QString missing = QStringLiteral("The work instruction LWI-0101.pdf cannot be shown: no document server or "
                                           "web browser is set up for this station. Ask IT to fill in the "
                                           "[documents] section of site.ini.");
    for (const QByteArray& text : {QByteArray("[documents]\nbrowser=/usr/bin/firefox\n"),
                                   QByteArray("[documents]\nserver=http://docs.lab.example\n"), QByteArray()}) {
        SCOPED_TRACE(text.toStdString());
        const ws::platform::SiteConfig partial = ws::support::siteFrom(text);
        // A fresh WorkInstruction per site text, because the site is bound at construction; db and
        // browser are shared with the fixture.
        WorkInstruction station(db.db, db.dialogs, partial, browser);
        // Alerts pile up across iterations, so each case starts from none.
        db.dialogs.alerts.clear();
        found(QStringLiteral("LWI-0101"), QStringLiteral("pdf"));
        station.Open_Work_Instruction(QStringLiteral("KF"));
        EXPECT_TRUE(browser.starts.isEmpty());
        EXPECT_EQ(db.dialogs.alerts, QStringList{missing});
    }
}

// On the embedded laboratory database the lookup is the plain substring search of the station's query.
struct WorkInstructionOnLab : ws::support::DemoLabTest {
    RecordingBrowser browser;
    ws::platform::SiteConfig site = ws::support::siteFrom(Site);
    // db and dialogs come from DemoLabTest, so the statement runs on the embedded lab database.
    WorkInstruction documents{db, dialogs, site, browser};

    // Replaces the table contents with one row whose id needs encoding and whose group list is
    // "KF;TBN;".
    void SetUp() override
    {
        DemoLabTest::SetUp();
        // The delete comes first so the inserted row is the only one any lookup can find.
        lab->sql().exec(QStringLiteral("DELETE FROM sop_documents"), {});
        lab->sql().exec(QStringLiteral("INSERT INTO sop_documents (DOC_ID, DOC_TYPE, Test_Group) VALUES (?, ?, ?)"),
                        {QStringLiteral("LWI 7#1"), QStringLiteral("pdf"), QStringLiteral("KF;TBN;")});
    }
};

// Matching is plain charindex on the group plus ';'. "N;" lies inside "KF;TBN;" and matches, and "
// KF " trims to "KF;". "TB;" is not a substring because TBN follows, and "TAN AUTO;" is absent.
TEST_F(WorkInstructionOnLab, ListedGroupsAndTailsOfThemFindTheDocument)
{
    const struct {
        const char* group;
        bool found;
    } cases[] = {{"KF", true}, {"TBN", true}, {"N", true}, {" KF ", true}, {"TB", false}, {"TAN AUTO", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        browser.starts.clear();
        documents.Open_Work_Instruction(QString::fromUtf8(c.group));
        // A group that finds nothing is silent too, so no alert is expected in any case.
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << dialogs.alerts.join('|').toStdString();
        if (!c.found) {
            EXPECT_TRUE(browser.starts.isEmpty());
            continue;
        }
        ASSERT_EQ(browser.starts.size(), 1);
        EXPECT_EQ(browser.starts[0].arguments,
                  QStringList{QStringLiteral("http://docs.lab.example/DocsOnLine//ISO9001-2000/LWI/LWI%207%231.pdf")});
    }
}
