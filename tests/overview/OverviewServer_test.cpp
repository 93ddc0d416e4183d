/*
 * Tests the HTTP overview server end to end. SetUp writes one station journal whose folder, host,
 * instrument, employee and rack names all hold HTML special characters. It then has the server
 * read the journals and the laboratory, and listen on a free local port. The get helper sends a
 * GET and blocks until the reply finishes. The tests check three things: the HTML page escapes
 * every such text, the JSON carries the same texts unescaped, and the page's verification link is
 * the only report address that answers.
 */
#include "overview/OverviewServer.h"
#include "labdb/StationConnectionFactory.h"
#include "platform/SystemClock.h"
#include "support/StationJournal.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ws;
using overview::Overview;
using overview::OverviewServer;

namespace {

// One finished reply. status stays 0 when the reply carried no HTTP status, because an empty
// QVariant converts to 0.
struct Answer {
    int status = 0;
    QByteArray type;
    QByteArray body;
};

Answer get(quint16 port, const QString& path)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path))));
    // The spy is connected before any event loop runs, so the finished signal cannot slip past it.
    // The isFinished check avoids waiting the full 20 seconds on a reply that has already
    // finished.
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(20000);
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    // The body has already been read into answer, so the reply can be deleted here, before its
    // manager goes out of scope.
    delete reply;
    return answer;
}

// A station whose journal names things with the characters of HTML.
class OverviewServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name holds a blank, an ampersand and angle brackets, so the page must escape
        // a file system path as well.
        folder = dir.filePath(QStringLiteral("scale & <one>"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The journal starts a minute before now, so its records fall within today. The JSON test
        // expects this journal to be ALIVE.
        support::StationJournal station(folder, "host\"1", "BAL<01>", QDateTime::currentDateTime().addSecs(-60));
        station.login("1001", "<b>Ann</b> & \"Co\"");
        station.verify({"2.0000", "10.0000", "100.0000"}, true);
        station.takeRack("VEL<script>alert(1)</script>", "KF");
        station.weigh("saved");
        // Reading happens before listen, so the first request already finds the station and the
        // laboratory problem.
        server.readJournals();
        server.readLaboratory();
        QString error;
        // Port 0 lets the system pick a free port, which the tests learn from server.port().
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0, error)) << error.toStdString();
    }

    QTemporaryDir dir;
    QString folder;
    platform::SystemClock clock;
    labdb::StationConnectionFactory connections;
    // Members are built in declaration order, so dir, connections and clock exist before server
    // uses them. The temporary folder is the only journal root, and the second argument is left
    // empty.
    OverviewServer server{{dir.path()}, QString(), connections, clock, Overview::Settings()};
};

} // namespace

TEST_F(OverviewServerTest, EveryTextFromAJournalIsEscapedOnThePage)
{
    const Answer page = get(server.port(), "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.type, "text/html; charset=utf-8");
    // No raw form may appear anywhere in the page. The folder name is only checked here, so the
    // page need not show it at all.
    for (const char* raw : {"<b>Ann</b>", "<script>", "BAL<01>", "host\"1", "scale & <one>"})
        EXPECT_FALSE(page.body.contains(raw)) << raw;
    for (const char* escaped : {"&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Co&quot;", "VEL&lt;script&gt;alert(1)&lt;/script&gt;",
                                "BAL&lt;01&gt;", "host&quot;1"})
        EXPECT_TRUE(page.body.contains(escaped)) << escaped;
}

TEST_F(OverviewServerTest, TheJsonSaysWhatThePageSays)
{
    const Answer answer = get(server.port(), "/api/overview");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.type, "application/json");
    const QJsonObject document = QJsonDocument::fromJson(answer.body).object();
    const QJsonObject station = document.value("stations").toArray().first().toObject();
    EXPECT_EQ(station.value("instrument").toString(), "BAL<01>");
    EXPECT_EQ(station.value("presence").toObject().value("word").toString(), "<b>Ann</b> & \"Co\"");
    EXPECT_EQ(station.value("journal").toObject().value("word").toString(), "ALIVE");
    EXPECT_EQ(station.value("verification").toObject().value("word").toString(), "PASSED");
    EXPECT_EQ(station.value("weighedToday").toInt(), 1);
    // waiting must equal a default-constructed QJsonValue, which is null.
    EXPECT_EQ(document.value("waiting"), QJsonValue());
    EXPECT_EQ(document.value("problems").toArray().first().toString(),
              "No laboratory database is named: site.ini has no connection under [database].");
}

TEST_F(OverviewServerTest, TheReportLinkLeadsToTheStationsVerificationsAndNowhereElse)
{
    const Answer page = get(server.port(), "/");
    // Takes the first href that begins with /verification, up to its closing quote.
    const QRegularExpressionMatch link = QRegularExpression("href=\"(/verification[^\"]*)\"").match(QString::fromUtf8(page.body));
    ASSERT_TRUE(link.hasMatch());
    // Inside the attribute an ampersand is written as &amp;, so it is turned back into & before
    // the address is requested.
    const QString address = link.captured(1).replace("&amp;", "&");
    const Answer report = get(server.port(), address);
    EXPECT_EQ(report.status, 200);
    EXPECT_TRUE(report.body.contains("<h1>Balance verification history: BAL&lt;01&gt;</h1>"));
    EXPECT_TRUE(report.body.contains("<td class=\"text\">&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Co&quot;</td>"));

    // Four paths must all give 404: a folder outside the journals, no folder at all, the journal
    // root itself rather than a station folder, and an unknown path.
    for (const QString& elsewhere : {QStringLiteral("/verification?folder=%2Fetc"), QStringLiteral("/verification"),
                                     QStringLiteral("/verification?folder=") + QUrl::toPercentEncoding(dir.path()),
                                     QStringLiteral("/nothing")})
        EXPECT_EQ(get(server.port(), elsewhere).status, 404) << elsewhere.toStdString();
}
