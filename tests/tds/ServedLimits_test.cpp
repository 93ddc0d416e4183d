#include "support/ServedLab.h"

#include "db/OdbcConnectionFactory.h"
#include "support/OdbcClient.h"
#include "tds/ServerErrors.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

using namespace ws::db;

namespace ws::tds::test {

using support::ServedLab;

namespace {

// The demo's samples crossed with themselves three times: some 780,000 rows, an answer of tens
// of megabytes, and hundreds in memory when held whole.
const QString LargeQuery = QStringLiteral(
    "select a.LAB_CODE, a.WORK_ORDER_NO, a.COMPONENT_CODE, b.LAB_ID as B, c.LAB_ID as C"
    " from lab.dbo.samples a, lab.dbo.samples b, lab.dbo.samples c");
const QString RackLabIds = QStringLiteral("select LAB_ID from lab.dbo.samples where RACK_ID = 101");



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

} // namespace
} // namespace ws::tds::test
