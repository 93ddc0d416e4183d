#include "support/ServedLab.h"

#include "db/OdbcConnectionFactory.h"
#include "support/OdbcClient.h"
#include "support/RawTdsClient.h"
#include "tds/ServerErrors.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <thread>

using namespace ws::db;

namespace ws::tds::test {

using support::RawTdsClient;
using support::ServedLab;

namespace {

// The demo's samples crossed with themselves three times: some 780,000 rows, an answer of tens
// of megabytes, and hundreds in memory when held whole.
const QString LargeQuery = QStringLiteral(
    "select a.LAB_CODE, a.WORK_ORDER_NO, a.COMPONENT_CODE, b.LAB_ID as B, c.LAB_ID as C"
    " from lab.dbo.samples a, lab.dbo.samples b, lab.dbo.samples c");
const QString RackLabIds = QStringLiteral("select LAB_ID from lab.dbo.samples where RACK_ID = 101");
// Clients from another address than the station's (which connects from 127.0.0.1).
const QString Stranger = QStringLiteral("127.0.0.2");


// A line of the server's log, without its time.
QString noted(const QString& line)
{
    return line.section(u' ', 1);
}

// Whether the server writes this line (without its time) into its log, within a wait far longer
// than it needs.
bool logs(const ServedLab& served, const QString& line)
{
    for (const QDeadlineTimer patience(30000); !patience.hasExpired(); QThread::msleep(50)) {
        const QStringList lines = served.serverLog().split(u'\n');
        if (std::any_of(lines.begin(), lines.end(), [&](const QString& logged) { return noted(logged) == line; }))
            return true;
    }
    return false;
}

// Whether the server closes a connection that sent these bytes, within a wait far longer than it needs.
bool serverCloses(int port, const QByteArray& bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    const QDeadlineTimer patience(30000);
    while (socket.state() == QAbstractSocket::ConnectedState && !patience.hasExpired()) {
        socket.waitForReadyRead(int(patience.remainingTime()));
        socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
}

// Packets of a pre-login that never ends: each says more is to come.
QByteArray unendingPreLogin(int packets)
{
    QByteArray bytes;
    for (int i = 0; i < packets; ++i)
        bytes += QByteArray("\x12\x00\x10\x00\x00\x00\x01\x00", 8) + QByteArray(4096 - 8, 'x');
    return bytes;
}

struct ServedLimitsTest : ::testing::Test {
    std::unique_ptr<Connection> opened(ServedLab& served, int commandTimeout = 20)
    {
        std::unique_ptr<Connection> connection = factory.create(served.connectString());
        EXPECT_TRUE(connection->open(served.connectString(), commandTimeout, 300)) << shown(connection->errors()).toStdString();
        return connection;
    }

    // A connection that logs in once the server has a place again (the place of a client that
    // went away is given back when its session has ended).
    bool logsInSoon(ServedLab& served)
    {
        for (const QDeadlineTimer patience(30000); !patience.hasExpired(); QThread::msleep(100)) {
            std::unique_ptr<Connection> connection = factory.create(served.connectString());
            if (connection->open(served.connectString(), 20, 300))
                return true;
        }
        return false;
    }

    OdbcConnectionFactory factory;
};

TEST_F(ServedLimitsTest, AConnectionThatDoesNotLogInInTimeIsClosed)
{
    ServedLab served({QStringLiteral("--login-timeout"), QStringLiteral("1")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    const QByteArray sends[] = {
        QByteArray(),                                    // nothing at all
        QByteArray("\x12\x01\x00\x30\x00\x00", 6),       // a pre-login's first bytes, then nothing
        unendingPreLogin(1),                             // a pre-login whose end never comes
    };
    for (const QByteArray& bytes : sends) {
        SCOPED_TRACE(bytes.left(8).toHex().toStdString());
        EXPECT_TRUE(serverCloses(served.serverPort(), bytes));
    }
    // Noted once for the minute, the number of the others with the next note.
    QStringList notes = served.serverLog().split(u'\n', Qt::SkipEmptyParts);
    std::transform(notes.begin(), notes.end(), notes.begin(), noted);
    EXPECT_EQ(notes,
              QStringList{QStringLiteral("Refused a connection from 127.0.0.1: it did not log in within 1 seconds.")});
}

TEST_F(ServedLimitsTest, BeforeLoginAMessageIsNoLargerThanALoginRecord)
{
    // The login time-out is far away: only the message's size closes the connection.
    ServedLab served({QStringLiteral("--login-timeout"), QStringLiteral("600")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    EXPECT_TRUE(serverCloses(served.serverPort(), unendingPreLogin(4)));
    EXPECT_NE(opened(served)->execute(RackLabIds), nullptr);
}

TEST_F(ServedLimitsTest, AClientBeyondTheLimitIsToldWhyAndTheNextOneIsServed)
{
    ServedLab served({QStringLiteral("--max-connections"), QStringLiteral("2")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    auto first = opened(served);
    auto second = opened(served);
    std::unique_ptr<Connection> third = factory.create(served.connectString());
    EXPECT_FALSE(third->open(served.connectString(), 20, 300));
    EXPECT_TRUE(hasError(third->errors(), 17809,
                         QStringLiteral("Could not connect because the maximum number of '2' user connections has "
                                        "already been reached. The connection has been closed.")))
        << shown(third->errors()).toStdString();
    // Idle logged-in clients keep their places.
    EXPECT_NE(first->execute(RackLabIds), nullptr);
    second.reset();
    EXPECT_TRUE(logsInSoon(served));
}

TEST_F(ServedLimitsTest, AClientThatReadsNothingOfAnAnswerIsDropped)
{
    ServedLab served({QStringLiteral("--max-connections"), QStringLiteral("1"), QStringLiteral("--write-timeout"),
                      QStringLiteral("1")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    support::OdbcClient reader(served.connectString());
    ASSERT_TRUE(reader.isConnected());
    // The answer fills every buffer on the way, and the client fetches none of its rows.
    ASSERT_TRUE(reader.execute(LargeQuery));
    EXPECT_TRUE(logsInSoon(served));
}

// The peak of the server's resident memory, in kilobytes.
qint64 peakMemoryKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

TEST_F(ServedLimitsTest, ALargeAnswerIsSentAsItIsReadNotHeldWhole)
{
    ServedLab served;
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    {
        support::OdbcClient client(served.connectString());
        ASSERT_TRUE(client.isConnected());
        const qint64 before = peakMemoryKb(served.serverPid());
        // The first rows have come: the server sends them as it reads them.
        ASSERT_TRUE(client.execute(LargeQuery));
        EXPECT_LT(peakMemoryKb(served.serverPid()) - before, 16 * 1024) << before;
    }
    // The client cancelled mid-answer and went away; the server goes on.
    EXPECT_NE(opened(served)->execute(RackLabIds), nullptr);
}

TEST_F(ServedLimitsTest, AStatementBeyondTheTimeLimitEndsWithAnErrorAndTheConnectionGoesOn)
{
    ServedLab served({QStringLiteral("--statement-timeout"), QStringLiteral("1")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    // Thousands of millions of rows to count.
    const QString count = QStringLiteral("select count(*) as n from lab.dbo.samples a, lab.dbo.samples b,"
                                         " lab.dbo.samples c, lab.dbo.samples d, lab.dbo.samples e");
    const struct {
        const char* name;
        QString sql;
    } cases[] = {
        {"alone", count},
        // The batch ends in the statement that passed the limit; the one after it never runs.
        {"in_a_batch", RackLabIds + QStringLiteral("; ") + count + QStringLiteral("; ") + RackLabIds},
    };
    auto connection = opened(served);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connection->execute(c.sql), nullptr);
        EXPECT_TRUE(hasError(connection->errors(), 50000,
                             QStringLiteral("The statement was ended: it ran longer than the server's limit of 1 seconds.")))
            << shown(connection->errors()).toStdString();
        EXPECT_NE(connection->execute(RackLabIds), nullptr) << shown(connection->errors()).toStdString();
    }
}

TEST_F(ServedLimitsTest, ABatchOfManyQuickStatementsEndsAtTheTimeLimit)
{
    ServedLab served({QStringLiteral("--statement-timeout"), QStringLiteral("1")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    auto connection = opened(served, 60);
    EXPECT_EQ(connection->execute(QStringLiteral("select 1 as n; ").repeated(100000)), nullptr);
    EXPECT_TRUE(hasError(connection->errors(), 50000,
                         QStringLiteral("The statement was ended: it ran longer than the server's limit of 1 seconds.")))
        << shown(connection->errors()).toStdString();
    EXPECT_NE(connection->execute(RackLabIds), nullptr) << shown(connection->errors()).toStdString();
}

TEST_F(ServedLimitsTest, AGuesserIsRefusedWithoutHoldingThePlacesOfTheStations)
{
    ServedLab served({QStringLiteral("--max-connections"), QStringLiteral("4")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    // The station has logged in; then it logs in every fifth of a second while eight sockets from
    // another address try passwords, each opened again as soon as it is closed.
    ASSERT_NE(opened(served)->execute(RackLabIds), nullptr);
    std::atomic<bool> guessing = true;
    std::atomic<int> keptOut = 0;
    std::thread station([&] {
        OdbcConnectionFactory own;
        for (int attempt = 0; attempt < 10; ++attempt) {
            std::unique_ptr<Connection> connection = own.create(served.connectString());
            if (!connection->open(served.connectString(), 20, 300))
                ++keptOut;
            QThread::msleep(200);
        }
        guessing = false;
    });
    std::list<std::unique_ptr<RawTdsClient>> guessers;
    while (guessing) {
        guessers.remove_if([](const std::unique_ptr<RawTdsClient>& guesser) { return guesser->closedWithin(0); });
        while (guessers.size() < 8) {
            guessers.push_back(std::make_unique<RawTdsClient>(served.serverPort(), Stranger));
            guessers.back()->sendLogin(QStringLiteral("station"), QStringLiteral("guess"));
        }
        QThread::msleep(20);
    }
    station.join();
    EXPECT_EQ(keptOut, 0);
    EXPECT_TRUE(served.serverLog().contains(QStringLiteral(" Refused a connection from 127.0.0.2: ")))
        << served.serverLog().toStdString();
}

TEST_F(ServedLimitsTest, AConnectionBeyondItsAddressesShareIsClosedAtOnce)
{
    ServedLab served({QStringLiteral("--max-connections-per-address"), QStringLiteral("2"),
                      QStringLiteral("--login-timeout"), QStringLiteral("600")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    RawTdsClient first(served.serverPort(), Stranger);
    RawTdsClient second(served.serverPort(), Stranger);
    RawTdsClient third(served.serverPort(), Stranger);
    EXPECT_TRUE(third.closedWithin(30000));
    EXPECT_FALSE(first.closedWithin(0));
    EXPECT_FALSE(second.closedWithin(0));
    EXPECT_TRUE(logs(served, QStringLiteral("Refused a connection from 127.0.0.2: it has 2 connections open already.")))
        << served.serverLog().toStdString();
    // Another address is served.
    EXPECT_NE(opened(served)->execute(RackLabIds), nullptr);
}

TEST_F(ServedLimitsTest, TheLastPlacesAreKeptForAddressesThatHaveLoggedIn)
{
    ServedLab served({QStringLiteral("--max-connections"), QStringLiteral("4"), QStringLiteral("--login-timeout"),
                      QStringLiteral("600")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    EXPECT_NE(opened(served)->execute(RackLabIds), nullptr);
    // Silent strangers take three places; the fourth is refused.
    std::list<std::unique_ptr<RawTdsClient>> strangers;
    for (int i = 0; i < 4; ++i)
        strangers.push_back(std::make_unique<RawTdsClient>(served.serverPort(), Stranger));
    EXPECT_TRUE(logs(served, QStringLiteral("Refused a connection from 127.0.0.2: the last places are kept for "
                                            "addresses that have logged in.")))
        << served.serverLog().toStdString();
    // The station, known, gets the last place.
    auto station = opened(served);
    EXPECT_NE(station->execute(RackLabIds), nullptr) << shown(station->errors()).toStdString();
}

TEST_F(ServedLimitsTest, AMessageThatDoesNotArriveWholeInTimeIsDropped)
{
    ServedLab served({QStringLiteral("--login-timeout"), QStringLiteral("1")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    RawTdsClient client(served.serverPort());
    ASSERT_TRUE(client.logIn(QStringLiteral("station"), served.password()));
    client.sendUnfinishedBatch(64 * 1024);
    EXPECT_TRUE(client.closedWithin(30000));
}

TEST_F(ServedLimitsTest, ABatchBeyondTheMemoryBudgetIsRefusedAndTheConnectionGoesOn)
{
    // 8 MB for what clients send: the batch, held twice as it arrives and twice while it runs,
    // does not fit.
    ServedLab served({QStringLiteral("--memory-budget"), QStringLiteral("16")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    auto connection = opened(served);
    EXPECT_EQ(connection->execute(QStringLiteral("select '%1' as x").arg(QString(1536 * 1024, u'x'))), nullptr);
    EXPECT_TRUE(hasError(connection->errors(), 701,
                         QStringLiteral("There is insufficient system memory in resource pool 'default' to run this "
                                        "query.")))
        << shown(connection->errors()).toStdString();
    EXPECT_NE(connection->execute(RackLabIds), nullptr) << shown(connection->errors()).toStdString();
}

TEST_F(ServedLimitsTest, ATransactionLeftIdleIsRolledBackAndItsConnectionClosed)
{
    ServedLab served({QStringLiteral("--idle-transaction-timeout"), QStringLiteral("1")});
    ASSERT_TRUE(served.isRunning()) << served.failure().toStdString();
    support::OdbcClient idle(served.connectString());
    ASSERT_TRUE(idle.isConnected());
    ASSERT_TRUE(idle.setAutocommit(false));
    ASSERT_TRUE(idle.execute(QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = 'IDLE' where LAB_ID = 5001")));
    EXPECT_TRUE(logs(served, QStringLiteral("Rolled back the transaction of 127.0.0.1 (user 'station'), idle for 1 "
                                            "seconds, and closed its connection.")))
        << served.serverLog().toStdString();
    EXPECT_FALSE(idle.execute(RackLabIds));
    EXPECT_NE(served.lab->sql()
                  .query(QStringLiteral("SELECT COMPONENT_CODE FROM lab_samples WHERE LAB_ID = 5001"))
                  .rows.value(0)
                  .value(0),
              QVariant(QStringLiteral("IDLE")));
    // Another station writes at once.
    EXPECT_NE(opened(served)->execute(QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = 'AFTER' where "
                                                     "LAB_ID = 5001")),
              nullptr);
}

} // namespace
} // namespace ws::tds::test
