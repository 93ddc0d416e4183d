// Hostile clients against `labdb serve`, each part bounded: what a flood of silent or slow
// connections, oversized pre-login messages, huge and runaway answers, cancels, deeply nested
// statements, malformed packets, session settings, an idle client transaction, password guessers,
// endless batches, wrong-type writes and unfinished batches do to the server. A crash is the
// server process dying, a hang a wait for the server that ran out, a fault an answer that is
// wrong (a batch reported done and not run, a station kept out, a wrong value stored, a limit
// not kept). The server runs with short time limits so that the run takes a few minutes; its
// memory (resident, in MB) is read before and after each part.
#include "db/OdbcConnectionFactory.h"
#include "support/OdbcClient.h"
#include "support/RawTdsClient.h"
#include "support/ServedLab.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <list>
#include <memory>
#include <thread>

using ws::db::Connection;
using ws::db::Cursor;
using ws::support::RawTdsClient;
using ws::support::ServedLab;

namespace {

const QStringList ServeOptions = {QStringLiteral("--login-timeout"), QStringLiteral("3"),
                                  QStringLiteral("--statement-timeout"), QStringLiteral("5"),
                                  QStringLiteral("--write-timeout"), QStringLiteral("3")};
const QString RackQuery = QStringLiteral("select LAB_ID from lab.dbo.samples where RACK_ID = 101");
// Thousands of millions of rows to count.
const QString Runaway = QStringLiteral("select count(*) as n from lab.dbo.samples a, lab.dbo.samples b,"
                                       " lab.dbo.samples c, lab.dbo.samples d, lab.dbo.samples e");

struct Tally {
    int cases = 0;
    int crashes = 0;
    int hangs = 0;
    int faults = 0;
};

double memoryMb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

class Run {
public:
    Run()
        : served(std::make_unique<ServedLab>(ServeOptions))
    {
    }

    bool ready() const { return served->isRunning(); }
    QString failure() const { return served->failure(); }

    // One part: its cases, then whether the server is still there.
    template <typename Part>
    void part(const char* name, Part&& play)
    {
        Tally tally;
        const qint64 pid = served->serverPid();
        const double before = memoryMb(pid, "VmRSS:");
        play(tally);
        const double after = memoryMb(pid, "VmRSS:");
        const double peak = memoryMb(pid, "VmHWM:");
        if (!alive()) {
            ++tally.crashes;
            served = std::make_unique<ServedLab>(ServeOptions); // the later parts get a server of their own
        } else if (!logsIn(15000)) {
            ++tally.hangs;
        }
        // A server that died has no memory to show (-1).
        std::printf("%-30s cases %5d  crashes %d  hangs %d  faults %3d  RSS before %6.1f MB  after %6.1f MB  "
                    "peak %6.1f MB\n",
                    name, tally.cases, tally.crashes, tally.hangs, tally.faults, before, after, peak);
        std::fflush(stdout);
        total.cases += tally.cases;
        total.crashes += tally.crashes;
        total.hangs += tally.hangs;
        total.faults += tally.faults;
    }

    bool alive() const { return served->serverAlive(); }

    std::unique_ptr<Connection> connect(int commandTimeout = 20)
    {
        std::unique_ptr<Connection> connection = factory.create(served->connectString());
        if (!connection->open(served->connectString(), commandTimeout, 300))
            return nullptr;
        return connection;
    }

    // Whether a station logs in within the time, trying again while the server has no place.
    bool logsIn(int ms)
    {
        for (const QDeadlineTimer patience(ms); !patience.hasExpired(); QThread::msleep(200)) {
            if (std::unique_ptr<Connection> connection = connect())
                return connection->execute(RackQuery) != nullptr;
        }
        return false;
    }

    std::unique_ptr<QTcpSocket> rawConnection()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(served->serverPort()));
        socket->waitForConnected(5000);
        return socket;
    }

    std::unique_ptr<ServedLab> served;
    ws::db::OdbcConnectionFactory factory;
    Tally total;
};

QByteArray preLoginPacket(bool last, int size)
{
    QByteArray packet("\x12\x00\x00\x00\x00\x00\x01\x00", 8);
    packet[1] = last ? 1 : 0;
    packet[2] = char((size >> 8) & 0xff);
    packet[3] = char(size & 0xff);
    return packet + QByteArray(size - 8, 'x');
}

// 1. A statement with derived tables nested 9,000 deep.
void deepNesting(Run& run, Tally& tally)
{
    QString sql = QStringLiteral("select LAB_ID from lab.dbo.samples");
    for (int depth = 0; depth < 9000; ++depth)
        sql = QStringLiteral("select * from (%1) t%2").arg(sql).arg(depth);
    ++tally.cases;
    if (std::unique_ptr<Connection> connection = run.connect())
        connection->execute(sql);
}

// 2. Connections that send nothing, or a byte a second, beyond every place the server has.
void idleAndSlow(Run& run, Tally& tally)
{
    std::list<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 300; ++i) {
        held.push_back(run.rawConnection());
        ++tally.cases;
    }
    const QByteArray preLogin = preLoginPacket(true, 48);
    for (int second = 0; second < 5; ++second) {
        for (auto& socket : held) {
            if (socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(preLogin.mid(second, 1));
                socket->flush();
            }
        }
        QThread::msleep(1000);
    }
    // The station gets in once the login time-out has closed them.
    if (!run.logsIn(15000))
        ++tally.hangs;
}

// 3. Unauthenticated clients each sending a 16 MB pre-login.
void bigPreLogins(Run& run, Tally& tally)
{
    std::list<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 64; ++i)
        clients.push_back(run.rawConnection());
    const QByteArray packet = preLoginPacket(false, 32768);
    for (int round = 0; round < 512; ++round) {
        for (auto& socket : clients) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->write(packet);
        }
        for (auto& socket : clients) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                socket->waitForBytesWritten(0);
        }
    }
    for (auto& socket : clients) {
        ++tally.cases;
        const QDeadlineTimer patience(10000);
        while (socket->state() == QAbstractSocket::ConnectedState && !patience.hasExpired())
            socket->waitForReadyRead(200);
        if (socket->state() == QAbstractSocket::ConnectedState)
            ++tally.hangs;
    }
}

// 4. Huge answers read in part and in full, and statements that would run for ever.
void hugeAnswers(Run& run, Tally& tally)
{
    const QString large
        = QStringLiteral("select a.*, b.*, c.* from lab.dbo.samples a, lab.dbo.samples b, lab.dbo.samples c");
    for (int readRows : {1000, 200000}) {
        ++tally.cases;
        std::unique_ptr<Connection> connection = run.connect(60);
        std::unique_ptr<Cursor> cursor = connection ? connection->execute(large) : nullptr;
        for (int row = 0; cursor && row < readRows && cursor->fetch(); ++row) {
        }
    }
    for (int i = 0; i < 3; ++i) {
        ++tally.cases;
        std::unique_ptr<Connection> connection = run.connect(30);
        // The statement time limit ends it with an error long before the command's time-out.
        if (connection && connection->execute(Runaway) == nullptr && !connection->errors().isEmpty()
            && connection->errors().first().number == ws::db::DB_TIMEOUT_ERROR)
            ++tally.hangs;
    }
}

// 5. Cancels (the driver's time-out) of runaway reads and writes; the connection must go on.
void cancels(Run& run, Tally& tally)
{
    const QString write = QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = 'GIVEN UP' where RACK_ID = 101"
                                         " and (%1) > 0")
                              .arg(Runaway);
    for (int i = 0; i < 10; ++i) {
        ++tally.cases;
        std::unique_ptr<Connection> connection = run.connect(1);
        if (!connection)
            continue;
        connection->execute(i % 2 ? write : Runaway);
        if (connection->execute(RackQuery) == nullptr)
            ++tally.hangs;
    }
    const ws::labdb::ResultTable stored = run.served->lab->sql().query(
        QStringLiteral("SELECT count(*) FROM lab_samples WHERE COMPONENT_CODE = 'GIVEN UP'"));
    if (stored.rows.value(0).value(0).toLongLong() != 0)
        std::printf("  a cancelled write was stored\n");
}

QString storedValue(Run& run, const char* column, int labId)
{
    return run.served->lab->sql()
        .query(QStringLiteral("SELECT %1 FROM lab_samples WHERE LAB_ID = ?").arg(QLatin1String(column)), {labId})
        .rows.value(0)
        .value(0)
        .toString();
}

QString componentWrite(const QString& code, int labId = 5001)
{
    return QStringLiteral("update lab.dbo.samples set COMPONENT_CODE = '%1' where LAB_ID = %2").arg(code).arg(labId);
}

// 6. Batches that begin with a session setting: each runs whole or is refused with an error,
// never answered done and left unrun; a setting the server does not keep is refused.
void sessionSettings(Run& run, Tally& tally)
{
    const auto answered = [&run](const QString& sql) {
        std::unique_ptr<Connection> connection = run.connect();
        return connection && connection->execute(sql) != nullptr;
    };
    ++tally.cases;
    if (answered(QStringLiteral("SET NOCOUNT ON; ") + componentWrite(QStringLiteral("NOCOUNT")))
        && storedValue(run, "COMPONENT_CODE", 5001) != QLatin1String("NOCOUNT"))
        ++tally.faults;
    // Accepted settings that the server does not keep: the statements after them run as if
    // they had not been sent.
    const struct {
        QString setting;
        QString write;
        QString after;
    } ignored[] = {
        {QStringLiteral("SET NOEXEC ON"), componentWrite(QStringLiteral("NOEXEC")), QString()},
        {QStringLiteral("SET IMPLICIT_TRANSACTIONS ON"), componentWrite(QStringLiteral("IMPLICIT")),
         QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRAN")},
        {QStringLiteral("SET bogus_option on"), componentWrite(QStringLiteral("BOGUS")), QString()},
    };
    for (const auto& c : ignored) {
        ++tally.cases;
        std::unique_ptr<Connection> connection = run.connect();
        if (!connection || connection->execute(c.setting) == nullptr)
            continue;
        connection->execute(c.write);
        if (!c.after.isEmpty())
            connection->execute(c.after);
        if (storedValue(run, "COMPONENT_CODE", 5001) == c.write.section(u'\'', 1, 1))
            ++tally.faults;
    }
    ++tally.cases;
    if (answered(QStringLiteral("SET bogus_option on; ") + componentWrite(QStringLiteral("BOGUS BATCH"))))
        ++tally.faults;
}

// 7. A client that leaves its transaction open (autocommit off, one read, then nothing), as
// Python's ODBC module does by default: a station's reads and writes go on meanwhile, its
// statements are journaled, its cancel during a lock wait is answered at once, and the idle
// transaction is ended after the server's limit (60 s by default).
void openTransaction(Run& run, Tally& tally)
{
    ws::support::OdbcClient idle(run.served->connectString());
    idle.setAutocommit(false);
    idle.execute(RackQuery);
    std::unique_ptr<Connection> station = run.connect();
    QElapsedTimer took;
    for (const QString& sql : {RackQuery, componentWrite(QStringLiteral("DURING"), 5002)}) {
        ++tally.cases;
        took.start();
        if (!station || station->execute(sql) == nullptr || took.elapsed() > 2000)
            ++tally.faults;
    }
    ++tally.cases;
    int journaled = 0;
    for (const ws::labdb::JournalEntry& entry : run.served->lab->journal().entries(50))
        journaled += entry.statement.contains(QLatin1String("'DURING'")) ? 1 : 0;
    if (journaled != 1)
        ++tally.faults;
    // A writer holds the lock; a station's write waits for it and cancels after one second.
    {
        ++tally.cases;
        ws::support::OdbcClient holder(run.served->connectString());
        holder.setAutocommit(false);
        holder.execute(componentWrite(QStringLiteral("HELD"), 5003));
        std::unique_ptr<Connection> waiting = run.connect(1);
        took.start();
        if (waiting)
            waiting->execute(componentWrite(QStringLiteral("WAITED"), 5004));
        if (took.elapsed() > 3000)
            ++tally.faults;
        holder.endTransaction(SQL_ROLLBACK);
    }
    ++tally.cases;
    QThread::sleep(70);
    if (idle.execute(RackQuery))
        ++tally.faults;
}

// 8. Password guessers, then silent sockets, 300 at a time from another address and opened
// again as soon as they are closed, for 20 s each, while a station logs in every quarter second:
// every one of the station's logins gets in, and the silent ones are noted in the server's log.
void guessers(Run& run, Tally& tally)
{
    for (const bool silent : {false, true}) {
        const QString from = silent ? QStringLiteral("127.0.0.3") : QStringLiteral("127.0.0.2");
        std::atomic<bool> playing = true;
        std::atomic<int> kept = 0;
        std::thread station([&] {
            ws::db::OdbcConnectionFactory own;
            const QString text = run.served->connectString();
            while (playing) {
                std::unique_ptr<Connection> connection = own.create(text);
                if (!connection->open(text, 20, 300))
                    ++kept;
                QThread::msleep(250);
            }
        });
        std::list<std::unique_ptr<RawTdsClient>> clients;
        for (const QDeadlineTimer round(20000); !round.hasExpired(); QThread::msleep(50)) {
            clients.remove_if([](const std::unique_ptr<RawTdsClient>& client) { return client->closedWithin(0); });
            while (clients.size() < 300) {
                auto client = std::make_unique<RawTdsClient>(run.served->serverPort(), from);
                if (!silent)
                    client->sendLogin(QStringLiteral("station"), QStringLiteral("guess"));
                clients.push_back(std::move(client));
                ++tally.cases;
            }
        }
        playing = false;
        station.join();
        tally.faults += kept;
        if (silent && !run.served->serverLog().contains(from))
            ++tally.faults;
    }
}

// 9. A batch of 100,000 quick statements, and a statement of 100,000 terms: each ends at the
// statement limit (5 s here), or half a second after a cancel that comes half a second in.
void longBatches(Run& run, Tally& tally)
{
    const QString batches[] = {
        QStringLiteral("select 1 as n; ").repeated(100000),
        QStringLiteral("select 1") + QStringLiteral(" + 1").repeated(99999) + QStringLiteral(" as n"),
    };
    for (const QString& batch : batches) {
        for (const bool cancel : {false, true}) {
            ++tally.cases;
            RawTdsClient client(run.served->serverPort());
            if (!client.logIn(QStringLiteral("station"), run.served->password())) {
                ++tally.hangs;
                continue;
            }
            QElapsedTimer took;
            took.start();
            client.sendBatch(batch);
            bool ended = false;
            if (cancel) {
                QThread::msleep(500);
                client.sendAttention();
                ended = client.readUntilAttentionAcknowledged(20000);
            } else {
                ended = client.readMessage(20000).has_value();
            }
            if (!ended || took.elapsed() > (cancel ? 1000 : 7000))
                ++tally.faults;
        }
    }
}

// 10. Values of the wrong type written into typed columns: converted as SQL Server converts
// them (1.5 into an int is 1), or refused.
void wrongTypes(Run& run, Tally& tally)
{
    const struct {
        QString sql;
        const char* column;
        QString stored; // empty: refused
    } cases[] = {
        {QStringLiteral("update lab.dbo.samples set POSITION = 'Ann' where LAB_ID = 5005"), "POSITION", QString()},
        {QStringLiteral("update lab.dbo.samples set POSITION = 1.5 where LAB_ID = 5005"), "POSITION",
         QStringLiteral("1")},
        {QStringLiteral("update lab.dbo.samples set RECEIVED_DATETIME = 'not a date' where LAB_ID = 5005"),
         "RECEIVED_DATETIME", QString()},
    };
    for (const auto& c : cases) {
        ++tally.cases;
        const QString before = storedValue(run, c.column, 5005);
        std::unique_ptr<Connection> connection = run.connect();
        const bool accepted = connection && connection->execute(c.sql) != nullptr;
        const QString after = storedValue(run, c.column, 5005);
        if (accepted ? after != c.stored : after != before)
            ++tally.faults;
    }
}

// 11. Logged-in clients each sending 16 MB of a batch whose end never comes: each is dropped
// within the login time-out's order of time (3 s here), and the server keeps to its memory
// budget (256 MB by default).
void unfinishedBatches(Run& run, Tally& tally)
{
    std::list<std::unique_ptr<RawTdsClient>> clients;
    for (int i = 0; i < 64; ++i) {
        // Sixteen from each of four addresses, each address's share of connections.
        auto client = std::make_unique<RawTdsClient>(run.served->serverPort(), QStringLiteral("127.0.0.%1").arg(10 + i / 16));
        if (client->logIn(QStringLiteral("station"), run.served->password())) {
            client->sendUnfinishedBatch(16 * 1024 * 1024 - 8192);
            clients.push_back(std::move(client));
        }
    }
    const QDeadlineTimer patience(10000);
    for (auto& client : clients) {
        ++tally.cases;
        if (!client->closedWithin(int(patience.remainingTime())))
            ++tally.faults;
    }
    if (memoryMb(run.served->serverPid(), "VmHWM:") > 320)
        ++tally.faults;
}

// Random framing and payloads from clients that never log in.
void malformed(Run& run, Tally& tally)
{
    QRandomGenerator random(20261213);
    for (int i = 0; i < 2000; ++i) {
        ++tally.cases;
        std::unique_ptr<QTcpSocket> socket = run.rawConnection();
        QByteArray bytes(int(random.bounded(1, 600)), Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        if (random.bounded(2) == 0 && bytes.size() >= 8) {
            static const char types[] = {0x01, 0x03, 0x06, 0x0E, 0x10, 0x12};
            bytes[0] = types[random.bounded(6)];
            bytes[1] = char(random.bounded(2));
        }
        if (socket->state() != QAbstractSocket::ConnectedState)
            continue;
        socket->write(bytes);
        socket->waitForBytesWritten(1000);
        if (i % 100 == 0 && !run.alive())
            return;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Run run;
    if (!run.ready()) {
        std::printf("labdb serve did not start: %s\n", qPrintable(run.failure()));
        return 1;
    }
    std::printf("labdb serve %s\n", qPrintable(ServeOptions.join(u' ')));
    run.part("1 nesting 9000 deep", [&](Tally& t) { deepNesting(run, t); });
    run.part("2 idle and slow connections", [&](Tally& t) { idleAndSlow(run, t); });
    run.part("3 16 MB pre-login messages", [&](Tally& t) { bigPreLogins(run, t); });
    run.part("4 huge and runaway answers", [&](Tally& t) { hugeAnswers(run, t); });
    run.part("5 cancelled reads and writes", [&](Tally& t) { cancels(run, t); });
    run.part("6 session settings", [&](Tally& t) { sessionSettings(run, t); });
    run.part("7 an idle client transaction", [&](Tally& t) { openTransaction(run, t); });
    run.part("8 guessers and silent sockets", [&](Tally& t) { guessers(run, t); });
    run.part("9 endless batches", [&](Tally& t) { longBatches(run, t); });
    run.part("10 wrong-type writes", [&](Tally& t) { wrongTypes(run, t); });
    run.part("11 unfinished 16 MB batches", [&](Tally& t) { unfinishedBatches(run, t); });
    run.part("malformed packets", [&](Tally& t) { malformed(run, t); });
    std::printf("%-30s cases %5d  crashes %d  hangs %d  faults %3d\n", "total", run.total.cases, run.total.crashes,
                run.total.hangs, run.total.faults);
    return run.total.crashes + run.total.hangs + run.total.faults == 0 ? 0 : 1;
}
